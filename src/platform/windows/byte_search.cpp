#include "platform/byte_search.h"

namespace vantrel::platform {

// The C library here has no memmem; the standard library's search is what there is.
std::size_t find_bytes(std::string_view haystack, std::string_view needle, std::size_t from) {
  if (from > haystack.size()) return std::string_view::npos;
  return haystack.find(needle, from);
}

}  // namespace vantrel::platform
