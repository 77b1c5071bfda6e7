#pragma once

#include <algorithm>
#include <string_view>

namespace vantrel::ascii {

// ASCII letters to lower case; every other byte (UTF-8 included) as it is. Free of the C locale.
constexpr char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Equal when only the case of ASCII letters differs.
constexpr bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace vantrel::ascii
