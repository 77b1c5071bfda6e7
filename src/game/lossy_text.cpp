/*
 * Decodes little-endian UTF-16 two bytes at a time into UTF-8, joining a high surrogate with a
 * following low one and replacing everything unpaired.
 */
#include "game/lossy_text.h"

#include <cstdint>

#include "util/utf8.h"

namespace vantrel::game {

std::string lossy_utf16le(std::string_view bytes) {
  std::string out;
  const auto unit = [&](std::size_t k) {
    return static_cast<char16_t>(static_cast<std::uint8_t>(bytes[2 * k]) |
                                 static_cast<std::uint8_t>(bytes[2 * k + 1]) << 8);
  };
  const std::size_t units = bytes.size() / 2;
  for (std::size_t k = 0; k < units; ++k) {
    const char16_t u = unit(k);
    if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units && unit(k + 1) >= 0xDC00 && unit(k + 1) <= 0xDFFF) {
      // Example: units D83D DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      utf8::append(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (unit(k + 1) - 0xDC00));
      ++k;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      out.append(utf8::kReplacement);
    } else {
      utf8::append(out, u);
    }
  }
  if (bytes.size() % 2 != 0) out.append(utf8::kReplacement);
  return out;
}

}  // namespace vantrel::game
