#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "util/result.h"

namespace vantrel::update {

// A minisign public key: the key id that signatures name and the Ed25519 key.
struct PublicKey {
  std::array<std::uint8_t, 8> id{};
  std::array<std::uint8_t, 32> key{};
};

// Reads the key as the build settings hold it: the base64 text of the two-line public key file (a
// comment line and the key line).
Result<PublicKey> parse_public_key(std::string_view base64_of_file);

// Checks a minisign signature file (the four-line text) against the file at `path`: the key id, the
// signature over the file's BLAKE2b-512 hash and the signature over the trusted comment. Only the
// hashed form ("ED") is accepted; the legacy form signs the whole file in memory.
Status verify_file(const PublicKey& key, std::string_view signature_text, const std::filesystem::path& path);

}  // namespace vantrel::update
