#pragma once

#include <string_view>

namespace vantrel::platform::linux_impl {

// Names of the game's Windows world (files, registry keys and values) ignore ASCII letter case: compare
// them with ascii::equal_ignoring_case.

// The last component of a Unix or Windows path.
inline std::string_view base_name(std::string_view path) {
  const auto separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

}  // namespace vantrel::platform::linux_impl
