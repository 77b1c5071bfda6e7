/*
 * Reads a minisign public key and checks a downloaded file's minisign signature with libsodium.
 * Both entry points first call ensure_sodium, split text with lines_of and decode base64 with
 * decode_base64. verify_file checks the signature layout and the key id before touching the file.
 * It then hashes the file in 64 KiB blocks with BLAKE2b and verifies the Ed25519 signature over
 * that hash. Last it verifies the global signature over the file signature followed by the trusted
 * comment.
 */
#include "update/minisign.h"

#include <fmt/format.h>
#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace vantrel::update {

namespace {

constexpr std::size_t kSignatureBytes = 64;
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
  // Every 4 base64 characters decode to at most 3 bytes; the 3 extra bytes are slack. The vector
  // is trimmed to the decoded length afterwards.
  std::vector<std::uint8_t> bytes(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  // Spaces, CR and LF inside the text are skipped. Any other rejection by libsodium answers none.
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), " \r\n", &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // Empty lines are dropped, so blank lines do not count toward the exact line counts checked by
    // the callers.
    if (!line.empty()) lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

void ensure_sodium() {
  static const int ready = sodium_init();  // thread-safe, and cheap after the first call
  (void)ready;
}

Error bad_signature(std::string_view why) {
  return Error{fmt::format("Подпись обновления не читается ({}): пакет не установлен", why)};
}

}  // namespace

Result<PublicKey> parse_public_key(std::string_view base64_of_file) {
  ensure_sodium();
  const auto bad = [](std::string_view why) {
    return Error{fmt::format("Ключ обновлений в сборке не читается ({}): обновления не проверить", why)};
  };
  if (base64_of_file.empty()) {
    return Error{"В сборке нет ключа обновлений: обновление не проверить — скачайте новую версию с сайта"};
  }
  const auto file = decode_base64(base64_of_file);
  if (!file) return bad("не base64");
  const std::string_view text(reinterpret_cast<const char*>(file->data()), file->size());
  const auto lines = lines_of(text);
  // The decoded key file must have exactly two non-empty lines.
  if (lines.size() != 2 || !lines[0].starts_with("untrusted comment:")) return bad("нужны две строки");
  const auto key = decode_base64(lines[1]);
  // 42 bytes is the 2-byte "Ed" algorithm tag, the 8-byte key id and the 32-byte key, which are
  // copied out at offsets 2 and 10.
  if (!key || key->size() != 42 || (*key)[0] != 'E' || (*key)[1] != 'd') return bad("не ключ Ed25519");
  PublicKey result;
  std::copy_n(key->begin() + 2, 8, result.id.begin());
  std::copy_n(key->begin() + 10, 32, result.key.begin());
  return result;
}

Status verify_file(const PublicKey& key, std::string_view signature_text, const std::filesystem::path& path) {
  ensure_sodium();
  if (signature_text.find_first_not_of(" \r\n\t") == std::string_view::npos) {
    return Error{"У обновления нет подписи: пакет не установлен"};
  }
  const auto lines = lines_of(signature_text);
  if (lines.size() != 4 || !lines[0].starts_with("untrusted comment:") ||
      !lines[2].starts_with(kTrustedPrefix)) {
    return bad_signature("нужны четыре строки");
  }
  const auto signature = decode_base64(lines[1]);
  const auto global = decode_base64(lines[3]);
  // The signature line must decode to 74 bytes ("ED", 8-byte key id, 64-byte signature); the
  // global signature is 64 bytes.
  if (!signature || signature->size() != 2 + 8 + kSignatureBytes || !global ||
      global->size() != kSignatureBytes) {
    return bad_signature("не той длины");
  }
  if ((*signature)[0] != 'E' || (*signature)[1] != 'D') {
    return bad_signature("нужна подпись хеша файла, ED");
  }
  // The key id is compared before the file is read, so a signature by another key fails without
  // hashing anything.
  if (!std::equal(key.id.begin(), key.id.end(), signature->begin() + 2)) {
    return Error{"Обновление подписано чужим ключом: пакет не установлен"};
  }

  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return Error{fmt::format("Не прочитать {}: файла нет", path.string())};
  crypto_generichash_state state;
  // The hash is unkeyed BLAKE2b with the 64-byte maximum output.
  crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
  std::vector<unsigned char> buffer(1 << 16);
  // The loop ends when fread returns 0; ferror then tells a read error apart from end of file.
  while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file.get())) {
    crypto_generichash_update(&state, buffer.data(), got);
  }
  if (std::ferror(file.get())) return Error{fmt::format("Не прочитать {}: ошибка чтения", path.string())};
  std::array<unsigned char, crypto_generichash_BYTES_MAX> hash{};
  crypto_generichash_final(&state, hash.data(), hash.size());

  // Offset 10 skips the algorithm tag and the key id.
  const unsigned char* file_signature = signature->data() + 10;
  if (crypto_sign_verify_detached(file_signature, hash.data(), hash.size(), key.key.data()) != 0) {
    return Error{"Подпись обновления не сходится с ключом программы: пакет не установлен"};
  }
  // The trusted comment is signed together with the file's signature.
  const std::string_view trusted = lines[2].substr(kTrustedPrefix.size());
  // The signed message is the 64-byte file signature followed by the trusted comment without its
  // prefix.
  std::vector<unsigned char> signed_comment(file_signature, file_signature + kSignatureBytes);
  signed_comment.insert(signed_comment.end(), trusted.begin(), trusted.end());
  if (crypto_sign_verify_detached(global->data(), signed_comment.data(), signed_comment.size(),
                                  key.key.data()) != 0) {
    return Error{"Подпись обновления не сходится с ключом программы: пакет не установлен"};
  }
  return success();
}

}  // namespace vantrel::update
