#pragma once

#include <algorithm>
#include <string_view>

namespace vantrel::platform::linux_impl {

// Names of the game's Windows world: files, registry keys and values ignore ASCII letter case.
inline char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool same_name(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

// The last component of a Unix or Windows path.
inline std::string_view base_name(std::string_view path) {
  const auto separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

}  // namespace vantrel::platform::linux_impl
