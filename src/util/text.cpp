#include "util/text.h"

#include <fmt/format.h>

#include <cstdint>

namespace vantrel::text {

namespace {

// Length of the UTF-8 sequence starting at text[i] and its code point, or 0 when it is malformed.
std::size_t decode(std::string_view text, std::size_t i, char32_t& code_point) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  const std::uint8_t lead = byte(i);
  std::size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    code_point = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1Fu, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0Fu, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07u, minimum = 0x10000;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i + k) & 0x3Fu);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  code_point = value;
  return length;
}

bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  char32_t c = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = decode(bytes, i, c);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string_view trim_end(std::string_view text) {
  std::size_t keep = 0;
  char32_t c = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = decode(text, i, c);
    if (n == 0) n = 1, c = 0xFFFD;
    i += n;
    if (!is_unicode_space(c)) keep = i;
  }
  return text.substr(0, keep);
}

std::string_view trim(std::string_view text) {
  text = trim_end(text);
  char32_t c = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t n = decode(text, i, c);
    if (n == 0 || !is_unicode_space(c)) break;
    i += n;
  }
  return text.substr(i);
}

std::string_view first_chars(std::string_view text, std::size_t max_chars) {
  std::size_t i = 0;
  char32_t c = 0;
  for (std::size_t count = 0; i < text.size() && count < max_chars; ++count) {
    const std::size_t n = decode(text, i, c);
    i += n == 0 ? 1 : n;
  }
  return text.substr(0, i);
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  char32_t c = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = decode(text, i, c);
    if (n == 0) {  // not UTF-8: show the byte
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
          out.append(text.substr(i, n));
        }
    }
    i += n;
  }
  out += '"';
  return out;
}

}  // namespace vantrel::text
