/*
 * Implements the test_package helpers: building .tar.gz packages from Entry lists with libarchive,
 * and making minisign-format keys and signatures with libsodium. sign uses the hashed form: it
 * signs the data's generichash, then signs that signature plus the trusted comment again as the
 * global signature. public_key_setting wraps the public key file in a second base64 layer, the
 * form the build setting takes.
 */
#include "update/test_package.h"

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>

#include <memory>
#include <stdexcept>

namespace vantrel::update::testing {

namespace {

// Encodes without line breaks; the ENCODED_LEN size counts a terminating zero, which is cut off
// afterwards.
std::string base64(const void* data, std::size_t size) {
  std::string out(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), static_cast<const unsigned char*>(data), size,
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating zero
  return out;
}

}  // namespace

void write_package(const std::filesystem::path& file, const std::vector<Entry>& entries) {
  // The unique_ptr frees the writer on every exit, including the throw below.
  const std::unique_ptr<archive, int (*)(archive*)> writer(archive_write_new(), archive_write_free);
  archive_write_add_filter_gzip(writer.get());
  archive_write_set_format_pax_restricted(writer.get());
  if (archive_write_open_filename(writer.get(), file.c_str()) != ARCHIVE_OK) throw std::runtime_error("open");
  for (const Entry& item : entries) {
    const std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(),
                                                                         archive_entry_free);
    archive_entry_set_pathname(entry.get(), item.path.c_str());
    // An entry without a given mode gets Entry's default of 0644.
    archive_entry_set_perm(entry.get(), item.mode);
    switch (item.kind) {
      case Entry::Kind::file:
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        // The header must carry the content size before the data is written.
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(item.content_or_target.size()));
        break;
      case Entry::Kind::folder:
        archive_entry_set_filetype(entry.get(), AE_IFDIR);
        break;
      case Entry::Kind::symlink:
        archive_entry_set_filetype(entry.get(), AE_IFLNK);
        archive_entry_set_symlink(entry.get(), item.content_or_target.c_str());
        break;
      case Entry::Kind::hardlink:
        // A hard link is written as a regular entry that names its target, and it gets no data,
        // because only file entries write any below.
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_hardlink(entry.get(), item.content_or_target.c_str());
        break;
      case Entry::Kind::fifo:
        archive_entry_set_filetype(entry.get(), AE_IFIFO);
        break;
    }
    archive_write_header(writer.get(), entry.get());
    if (item.kind == Entry::Kind::file) {
      archive_write_data(writer.get(), item.content_or_target.data(), item.content_or_target.size());
    }
  }
  archive_write_close(writer.get());
}

TestKey make_key() {
  if (sodium_init() < 0) throw std::runtime_error("sodium");
  TestKey key;
  // The key id is random; a test that needs a shared id copies it over by hand.
  randombytes_buf(key.id.data(), key.id.size());
  // The 64-byte secret key libsodium makes contains the public key too, so sign needs nothing
  // else.
  crypto_sign_keypair(key.public_key.data(), key.secret_key.data());
  return key;
}

std::string public_key_setting(const TestKey& key) {
  // The key line is the algorithm tag, the 8-byte id and the 32-byte public key, base64 encoded
  // together.
  std::string line = "Ed";
  line.append(reinterpret_cast<const char*>(key.id.data()), key.id.size());
  line.append(reinterpret_cast<const char*>(key.public_key.data()), key.public_key.size());
  const std::string file =
      "untrusted comment: minisign public key\n" + base64(line.data(), line.size()) + "\n";
  // The whole public key file, comment line included, is base64 encoded once more for the build
  // setting.
  return base64(file.data(), file.size());
}

std::string sign(const TestKey& key, const std::string& data, const std::string& trusted,
                 const char* algorithm) {
  // The file signature is made over the hash of the data, not the data itself, as the ED form
  // requires.
  std::array<unsigned char, crypto_generichash_BYTES_MAX> hash{};
  crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(data.data()),
                     data.size(), nullptr, 0);
  std::array<unsigned char, 64> signature{};
  crypto_sign_detached(signature.data(), nullptr, hash.data(), hash.size(), key.secret_key.data());
  std::string both(signature.begin(), signature.end());
  // The global signature covers the file signature followed by the trusted comment, so changing
  // either one breaks it.
  both += trusted;
  std::array<unsigned char, 64> global{};
  crypto_sign_detached(global.data(), nullptr, reinterpret_cast<const unsigned char*>(both.data()),
                       both.size(), key.secret_key.data());
  // Only the tag changes with `algorithm`, and the signature stays over the hash, so "Ed" gives
  // the legacy header on a hashed signature.
  std::string line = algorithm;
  line.append(reinterpret_cast<const char*>(key.id.data()), key.id.size());
  line.append(signature.begin(), signature.end());
  // Four lines: the untrusted comment, the signature line, the trusted comment and the global
  // signature.
  return "untrusted comment: signature\n" + base64(line.data(), line.size()) +
         "\ntrusted comment: " + trusted + "\n" + base64(global.data(), global.size()) + "\n";
}

}  // namespace vantrel::update::testing
