#pragma once

#include <cstddef>
#include <string_view>

namespace vantrel::platform {

// The position of the first `needle` in `haystack` at or after `from`, or npos: the C library's own
// vectorised search, many times faster than a portable one over large logs.
std::size_t find_bytes(std::string_view haystack, std::string_view needle, std::size_t from = 0);

}  // namespace vantrel::platform
