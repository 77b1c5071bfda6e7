/*
 * Trims, cuts and quotes UTF-8 text by walking it one sequence at a time with utf8::decode. A
 * malformed sequence is stepped over one byte at a time, so every function moves forward on any
 * input.
 */
#include "util/text.h"

#include <fmt/format.h>

#include <cstdint>

#include "util/utf8.h"

namespace vantrel::text {

namespace {

// Exactly Unicode's White_Space set: tab through carriage return, space, next line, the no-break
// spaces, the U+2000 to U+200A spaces, and the line and paragraph separators.
bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace

// keep marks the end of the last character that is not space, and a malformed byte counts as
// non-space and is kept; for example "ab c  " keeps 4 bytes.
std::string_view trim_end(std::string_view text) {
  std::size_t keep = 0;
  for (std::size_t i = 0; i < text.size();) {
    const utf8::Sequence sequence = utf8::decode(text, i);
    i += sequence.valid ? sequence.length : 1;
    if (!is_unicode_space(sequence.code_point)) keep = i;
  }
  return text.substr(0, keep);
}

std::string_view trim(std::string_view text) {
  // The end is trimmed first; the leading loop then stops at the first malformed byte as well as
  // at any non-space.
  text = trim_end(text);
  std::size_t i = 0;
  while (i < text.size()) {
    const utf8::Sequence sequence = utf8::decode(text, i);
    if (!sequence.valid || !is_unicode_space(sequence.code_point)) break;
    i += sequence.length;
  }
  return text.substr(i);
}

std::string_view first_chars(std::string_view text, std::size_t max_chars) {
  std::size_t i = 0;
  // count counts characters, each malformed byte as one; max_chars 1 on "éa" returns the 2 bytes
  // of é.
  for (std::size_t count = 0; i < text.size() && count < max_chars; ++count) {
    const utf8::Sequence sequence = utf8::decode(text, i);
    i += sequence.valid ? sequence.length : 1;
  }
  return text.substr(0, i);
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const auto [c, n, valid] = utf8::decode(text, i);
    if (!valid) {  // not UTF-8: show the byte
      out += fmt::format("\\x{:02x}", static_cast<std::uint8_t>(text[i]));
      ++i;
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case 0:
        out += "\\0";
        break;
      default:
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
          out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
        } else {
          // A printable character is copied as its own n bytes.
          out.append(text.substr(i, n));
        }
    }
    i += n;
  }
  out += '"';
  return out;
}

}  // namespace vantrel::text
