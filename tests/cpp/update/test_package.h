#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vantrel::update::testing {

// One entry of a test package: a file (content), a folder, a symbolic or a hard link (target), or a
// named pipe.
struct Entry {
  enum class Kind { file, folder, symlink, hardlink, fifo } kind;
  std::string path;
  std::string content_or_target;
  unsigned mode = 0644;
};

// Writes a .tar.gz of `entries`.
void write_package(const std::filesystem::path& file, const std::vector<Entry>& entries);

// A minisign key pair made with libsodium, and what the build settings and the signature file hold.
struct TestKey {
  std::array<std::uint8_t, 8> id{};
  std::array<std::uint8_t, 32> public_key{};
  std::array<std::uint8_t, 64> secret_key{};
};
TestKey make_key();
std::string public_key_setting(const TestKey& key);
// The hashed ("ED") signature file of `data`; `algorithm` "Ed" makes the legacy form's header.
std::string sign(const TestKey& key, const std::string& data, const std::string& trusted = "timestamp:1",
                 const char* algorithm = "ED");

}  // namespace vantrel::update::testing
