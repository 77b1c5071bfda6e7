/*
 * Finds a byte sequence with the C library's memmem.
 */
#include "platform/byte_search.h"

#include <string.h>

namespace vantrel::platform {

std::size_t find_bytes(std::string_view haystack, std::string_view needle, std::size_t from) {
  // A start past the end finds nothing; a start equal to the size searches an empty range.
  if (from > haystack.size()) return std::string_view::npos;
  const void* at = ::memmem(haystack.data() + from, haystack.size() - from, needle.data(), needle.size());
  return at == nullptr ? std::string_view::npos
                       : static_cast<std::size_t>(static_cast<const char*>(at) - haystack.data());
}

}  // namespace vantrel::platform
