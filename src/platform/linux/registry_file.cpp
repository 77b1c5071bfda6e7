/*
 * Reads one value from the text of a Wine registry file; read_local_machine_value takes that text
 * from the prefix's system.reg. find_registry_value reads logical lines and tracks whether the
 * last "[key]" header matched. For a matching "name"= or @= line it hands the rest of the line to
 * read_data, which turns Wine's text forms into a type number and raw bytes. Escaped strings
 * decode to UTF-16 units; string data is stored as UTF-16LE, while names are compared only in
 * ASCII.
 */
#include "platform/linux/registry_file.h"

#include <charconv>
#include <string>

#include "platform/files.h"
#include "platform/linux/ascii_names.h"
#include "platform/linux/wine_prefix.h"
#include "util/ascii.h"
#include "util/utf8.h"

namespace vantrel::platform::linux_impl {

namespace {

// The next code point of UTF-8 text; each byte that is not part of UTF-8 counts as U+FFFD.
char32_t next_code_point(std::string_view text, std::size_t& i) {
  const utf8::Sequence sequence = utf8::decode(text, i);
  i += sequence.valid ? sequence.length : 1;
  return sequence.code_point;
}

void append_unit(std::u16string& out, char32_t c) {
  // A code point above U+FFFF becomes a surrogate pair: U+1F600 minus 0x10000 is 0xF600, which
  // gives 0xD800+0x3D = 0xD83D and 0xDC00+0x200 = 0xDE00.
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

// Reads up to `max_digits` digits of `base`; at least one must be there.
std::optional<char32_t> read_number(std::string_view text, std::size_t& i, int base, std::size_t max_digits) {
  // The digit window is cut at max_digits, so in "\x41424" only "4142" is read and the last "4"
  // stays as text.
  const std::size_t end = std::min(text.size(), i + max_digits);
  unsigned value = 0;
  const auto [stop, ec] = std::from_chars(text.data() + i, text.data() + end, value, base);
  if (ec != std::errc()) return std::nullopt;
  // i moves past the digits that were read; fewer than max_digits is fine.
  i = static_cast<std::size_t>(stop - text.data());
  return static_cast<char32_t>(value);
}

// An escaped string as Wine writes it, from text[i] up to the unescaped `close`; i ends after `close`.
std::optional<std::u16string> read_escaped(std::string_view text, std::size_t& i, char close) {
  std::u16string out;
  while (i < text.size()) {
    const char c = text[i];
    // close is checked before the backslash, so an escaped close character is taken as text
    // further down.
    if (c == close) {
      ++i;
      return out;
    }
    if (c != '\\') {
      append_unit(out, next_code_point(text, i));
      continue;
    }
    // A backslash as the last character leaves the string unclosed.
    if (++i >= text.size()) return std::nullopt;
    const char e = text[i];
    // The letters map in order to the control codes 7 to 13 and 27.
    constexpr std::string_view kLetters = "abtnvfre";
    constexpr char16_t kControls[] = {7, 8, 9, 10, 11, 12, 13, 27};
    if (const auto letter = kLetters.find(e); letter != std::string_view::npos) {
      out += kControls[letter];
      ++i;
    } else if (e == 'x') {
      ++i;
      // \x takes one to four hex digits as a single UTF-16 unit.
      const auto unit = read_number(text, i, 16, 4);
      if (!unit) return std::nullopt;
      out += static_cast<char16_t>(*unit);
    } else if (e >= '0' && e <= '7') {
      // The first digit is already known to be octal, so this read cannot fail; "\101" gives 65.
      out += static_cast<char16_t>(*read_number(text, i, 8, 3));
    } else {
      // Any other escaped character stands for itself, so "\\" gives one backslash.
      append_unit(out, next_code_point(text, i));
    }
  }
  // The text ended before the closing character.
  return std::nullopt;
}

std::string to_utf16le_bytes(const std::u16string& units) {
  std::string bytes;
  bytes.reserve(units.size() * 2);
  for (const char16_t unit : units) {
    // The low byte goes first: unit 0x20AC gives the bytes 0xAC, 0x20.
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

// "aa,bb,cc" (blanks allowed) as bytes.
std::optional<std::string> read_hex_bytes(std::string_view text) {
  std::string bytes;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ',' || text[i] == ' ' || text[i] == '\t') {
      ++i;
      continue;
    }
    // Each byte is one or two hex digits, so "a,bb" gives 0x0A, 0xBB; a non-hex character fails
    // the whole value.
    const auto value = read_number(text, i, 16, 2);
    if (!value) return std::nullopt;
    bytes += static_cast<char>(*value);
  }
  return bytes;
}

// The data after "name=": "string", str(N):"string", hex:.., hex(N):.., dword:...
std::optional<RegistryValue> read_data(std::string_view data) {
  std::uint32_t type = kRegString;
  if (data.starts_with("str(") || data.starts_with("hex(")) {
    std::size_t i = 4;
    // The number in parentheses is hex and becomes the type. str(2):"..." then falls through to
    // the quoted-string read, while hex(7):.. reads bytes.
    const auto number = read_number(data, i, 16, 8);
    // The number must be followed directly by "):".
    if (!number || i >= data.size() || data[i] != ')' || i + 1 >= data.size() || data[i + 1] != ':')
      return std::nullopt;
    type = static_cast<std::uint32_t>(*number);
    const bool hex = data.starts_with("hex(");
    data.remove_prefix(i + 2);
    if (hex) {
      auto bytes = read_hex_bytes(data);
      if (!bytes) return std::nullopt;
      return RegistryValue{type, std::move(*bytes)};
    }
  } else if (data.starts_with("hex:")) {
    auto bytes = read_hex_bytes(data.substr(4));
    if (!bytes) return std::nullopt;
    return RegistryValue{3, std::move(*bytes)};
  } else if (data.starts_with("dword:")) {
    std::size_t i = 6;
    const auto number = read_number(data, i, 16, 8);
    if (!number) return std::nullopt;
    std::string bytes;
    // The number is stored low byte first: dword:00000102 gives 02 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((*number >> shift) & 0xFF);
    return RegistryValue{4, std::move(bytes)};
  }
  // Every form that is left must be a quoted string.
  if (data.empty() || data.front() != '"') return std::nullopt;
  std::size_t i = 1;
  auto text = read_escaped(data, i, '"');
  if (!text) return std::nullopt;
  // A string is stored with its terminating NUL.
  return RegistryValue{type, to_utf16le_bytes(*text) + std::string(2, '\0')};
}

std::string to_utf8(const std::u16string& units) {
  std::string out;
  for (const char16_t unit : units) {
    if (unit < 0x80)
      out += static_cast<char>(unit);
    else
      out += '?';  // only compared with ASCII names
  }
  return out;
}

// The next logical line: a line ending in a backslash continues on the next one.
std::string next_line(std::string_view& text) {
  std::string line;
  for (;;) {
    const auto end = std::min(text.find('\n'), text.size());
    std::string_view part = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (part.ends_with('\r')) part.remove_suffix(1);
    // Continuation parts lose their leading blanks, so "a\" followed by "  b" joins into "ab".
    if (!line.empty()) part.remove_prefix(std::min(part.find_first_not_of(" \t"), part.size()));
    line += part;
    // A trailing backslash on the last line of the text is kept.
    if (!line.ends_with('\\') || text.empty()) return line;
    line.pop_back();
  }
}

}  // namespace

std::optional<RegistryValue> find_registry_value(std::string_view file_text, std::string_view key,
                                                 std::string_view value_name) {
  bool in_key = false;
  while (!file_text.empty()) {
    const std::string line = next_line(file_text);
    // Key names are unescaped before comparison, and anything after the closing ']' is ignored.
    if (line.starts_with('[')) {
      std::size_t i = 1;
      const auto name = read_escaped(line, i, ']');
      // A header that cannot be read also ends the current key.
      in_key = name && ascii::equal_ignoring_case(to_utf8(*name), key);
      continue;
    }
    if (!in_key) continue;
    std::size_t i = 0;
    std::optional<std::u16string> name;
    // "@=" names the default value. The name is empty and i is set to 1, so the data starts at 2.
    if (line.starts_with("@=")) {
      name = std::u16string();
      i = 1;
    } else if (line.starts_with('"')) {
      i = 1;
      name = read_escaped(line, i, '"');
      // The '=' must come right after the closing quote.
      if (!name || i >= line.size() || line[i] != '=') continue;
    } else {
      continue;
    }
    // The first value with a matching name decides: if its data cannot be read, nullopt is
    // returned without searching further.
    if (ascii::equal_ignoring_case(to_utf8(*name), value_name))
      return read_data(std::string_view(line).substr(i + 1));
  }
  return std::nullopt;
}

}  // namespace vantrel::platform::linux_impl

namespace vantrel::platform {

std::optional<RegistryValue> read_local_machine_value(std::string_view key, std::string_view value_name) {
  // Wine keeps the machine's keys, relative to HKEY_LOCAL_MACHINE, in the prefix's system.reg.
  const auto prefix = linux_impl::wine_prefix();
  if (!prefix) return std::nullopt;
  auto text = read_whole_file(*prefix / "system.reg");
  // A read error and a missing file both give nullopt.
  if (!text || !text.value()) return std::nullopt;
  return linux_impl::find_registry_value(*text.value(), key, value_name);
}

}  // namespace vantrel::platform
