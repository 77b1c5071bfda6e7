/*
 * Decodes, validates, repairs and encodes UTF-8. decode reads one sequence from its lead byte and
 * checks each following byte against its allowed range. is_valid and lossy walk a text by the
 * lengths decode reports. append writes the shortest form of a code point.
 */
#include "util/utf8.h"

#include <cstdint>

namespace vantrel::utf8 {

Sequence decode(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]); };
  // Leads 0x80 to 0xC1 (continuation bytes and overlong two-byte leads) and 0xF5 to 0xFF reach the
  // last branch as one invalid byte.
  const std::uint8_t lead = byte(at);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t length = 0;
  char32_t value = 0;
  // The range of the second byte; it rules out overlongs, surrogates and code points above U+10FFFF.
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0Fu;
    // E0 needs A0 or more so no three-byte form lies below U+0800; ED stops at 9F to exclude
    // surrogates; F0 needs 90 or more against overlongs; F4 stops at 8F to stay within U+10FFFF.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {U'\uFFFD', 1, false};
  }
  std::size_t k = 1;
  // Stops at the first byte out of range or at the end of the text; k then counts the bytes
  // accepted so far, the length a malformed result reports. E2 82 followed by 'A' yields U+FFFD of
  // length 2, and 'A' is decoded next.
  for (; k < length && at + k < bytes.size(); ++k) {
    const std::uint8_t next = byte(at + k);
    if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) break;
    value = (value << 6) | (next & 0x3Fu);
  }
  if (k < length) return {U'\uFFFD', k, false};
  return {value, length, true};
}

bool is_valid(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const Sequence sequence = decode(bytes, i);
    if (!sequence.valid) return false;
    i += sequence.length;
  }
  return true;
}

std::string lossy(std::string_view bytes, Replace rule) {
  // Valid input is copied whole without the per-sequence loop.
  if (is_valid(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 16);
  for (std::size_t i = 0; i < bytes.size();) {
    const Sequence sequence = decode(bytes, i);
    if (sequence.valid) {
      out.append(bytes.substr(i, sequence.length));
      i += sequence.length;
    } else {
      out.append(kReplacement);
      // per_byte advances one byte and decodes what follows anew: E2 82 41 gives two replacements
      // and A under per_byte, but one replacement under per_sequence.
      i += rule == Replace::per_sequence ? sequence.length : 1;
    }
  }
  return out;
}

void append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
    out.append(kReplacement);
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace vantrel::utf8
