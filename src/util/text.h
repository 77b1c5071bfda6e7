#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vantrel::text {

// The text without trailing ASCII and Unicode white space.
std::string_view trim_end(std::string_view text);
std::string_view trim(std::string_view text);

// The first `max_chars` Unicode characters of valid UTF-8 text.
std::string_view first_chars(std::string_view text, std::size_t max_chars);

// The text between double quotes with quotes, backslashes and control characters escaped
// (\", \\, \n, \r, \t, \0, other controls as \u{1b}); printable characters stay as they are.
std::string quoted(std::string_view text);

}  // namespace vantrel::text
