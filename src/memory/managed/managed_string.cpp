/*
 * Reads a managed string's length and UTF-16LE characters from process memory and converts them to
 * UTF-8. Over-long lengths and malformed surrogates are errors.
 */
#include "memory/managed/managed_string.h"

#include <fmt/format.h>

#include "memory/process/remote_reads.h"
#include "memory/try.h"

namespace vantrel::memory {

namespace {

// Encodes one code point by range: below 0x80 in one byte, below 0x800 in two, below 0x10000 in
// three, otherwise in four. For example, U+00E9 gives 0xC3 0xA9.
void append_utf8(std::string& out, char32_t code_point) {
  const auto byte = [&out](std::uint32_t value) { out.push_back(static_cast<char>(value)); };
  if (code_point < 0x80) {
    byte(code_point);
  } else if (code_point < 0x800) {
    byte(0xC0 | (code_point >> 6));
    byte(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    byte(0xE0 | (code_point >> 12));
    byte(0x80 | ((code_point >> 6) & 0x3F));
    byte(0x80 | (code_point & 0x3F));
  } else {
    byte(0xF0 | (code_point >> 18));
    byte(0x80 | ((code_point >> 12) & 0x3F));
    byte(0x80 | ((code_point >> 6) & 0x3F));
    byte(0x80 | (code_point & 0x3F));
  }
}

// UTF-16LE code units as UTF-8; nullopt when a surrogate is unpaired.
std::optional<std::string> utf16le_to_utf8(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size() / 2);
  const std::size_t units = bytes.size() / 2;
  for (std::size_t i = 0; i < units; ++i) {
    const char32_t unit = load_u16(bytes, i * 2);
    // A low surrogate with no high surrogate before it is malformed.
    if (unit >= 0xDC00 && unit <= 0xDFFF) return std::nullopt;
    if (unit < 0xD800 || unit > 0xDBFF) {
      append_utf8(out, unit);
      continue;
    }
    // A high surrogate as the last unit has no partner.
    if (i + 1 == units) return std::nullopt;
    const char32_t low = load_u16(bytes, (i + 1) * 2);
    if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
    // For example, 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
    // ++i below skips the low surrogate just consumed.
    append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
    ++i;
  }
  return out;
}

}  // namespace

Result<std::optional<std::string>> read_managed_string(MonoView& view, Address string) {
  if (string == 0) return std::optional<std::string>{};
  const MonoLayout& layout = view.layout();
  VANTREL_TRY(length, read_u32(view.memory(), string + layout.string_length));
  // The length is capped in code units before it sizes the read. The message prints it as signed,
  // so a garbage length with the top bit set shows as negative.
  if (length > kMaxStringLength)
    return Error{
        fmt::format("длина строки {} по {} — мусор", static_cast<std::int32_t>(length), hex(string))};
  const Address chars = string + layout.string_chars;
  // Two bytes per code unit. A present string decodes to text that may be empty, unlike the
  // nullopt given for a null reference.
  VANTREL_TRY(bytes, read_bytes(view.memory(), chars, std::size_t{length} * 2));
  auto text = utf16le_to_utf8(bytes);
  if (!text) return Error{fmt::format("строка UTF-16 по {} битая", hex(chars))};
  return std::optional<std::string>(std::move(*text));
}

}  // namespace vantrel::memory
