#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace vantrel::shell {

// A file of the built UI, compiled into the executable. `path` is its URL path ("/index.html").
struct EmbeddedAsset {
  std::string_view path;
  std::span<const std::byte> bytes;
};

// Every embedded file, sorted by path.
std::span<const EmbeddedAsset> embedded_assets();

// The file at a URL path, or nullptr.
const EmbeddedAsset* find_embedded_asset(std::string_view path);

namespace detail {
struct RawAsset {
  const char* path;
  const unsigned char* begin;
  const unsigned char* end;
};
extern const RawAsset raw_assets[];  // generated at build time, ends with a null row
}  // namespace detail

}  // namespace vantrel::shell
