/*
 * Converts text between UTF-8 and UTF-16, turns system error codes into UTF-8 messages, and
 * converts Windows file times to Unix nanoseconds. Both text directions replace invalid input with
 * U+FFFD. Each conversion is done in this file, so the same input gives the same result wherever
 * it is used.
 */
#include "platform/windows/win32.h"

#include "util/utf8.h"

namespace vantrel::platform::windows_impl {

std::wstring widen(std::string_view text) {
  // Invalid bytes are repaired first, so the conversion below only ever sees valid UTF-8.
  const std::string valid = utf8::lossy(text);
  if (valid.empty()) return {};
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, valid.data(), static_cast<int>(valid.size()), nullptr, 0);
  // A zero or negative length from the system leaves an empty string.
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0)
    MultiByteToWideChar(CP_UTF8, 0, valid.data(), static_cast<int>(valid.size()), wide.data(), length);
  return wide;
}

std::string narrow(std::wstring_view text) {
  // Decoded here rather than by the system, so that an unpaired surrogate becomes U+FFFD everywhere.
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Each unit is read as a 16-bit value, then widened so the surrogate arithmetic cannot
    // overflow.
    const char32_t unit = static_cast<char16_t>(text[at]);
    if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < text.size()) {
      const char32_t low = static_cast<char16_t>(text[at + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        utf8::append(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        ++at;
        continue;
      }
    }
    utf8::append(out, unit);  // a lone surrogate appends U+FFFD
  }
  return out;
}

std::string error_text(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (length == 0 || buffer == nullptr) return "ошибка " + std::to_string(code);
  std::wstring_view text(buffer, length);
  // For example, a message ending in ".\r\n" loses the period and the line break.
  while (!text.empty() &&
         (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.'))
    text.remove_suffix(1);
  std::string result = narrow(text);
  // The buffer came from FORMAT_MESSAGE_ALLOCATE_BUFFER and must be freed with LocalFree. narrow
  // has already copied the text, so freeing it here is fine.
  LocalFree(buffer);
  return result;
}

std::int64_t unix_nanoseconds(LARGE_INTEGER time) {
  constexpr std::int64_t kUnixEpoch = 116'444'736'000'000'000;  // 1970-01-01 in 100 ns units since 1601
  // A time equal to kUnixEpoch gives 0, and each unit beyond it adds 100 ns.
  return (time.QuadPart - kUnixEpoch) * 100;
}

std::int64_t unix_nanoseconds(const FILETIME& time) {
  LARGE_INTEGER value;
  value.LowPart = time.dwLowDateTime;
  // The two 32-bit halves are joined into one 64-bit count of 100 ns units.
  value.HighPart = static_cast<LONG>(time.dwHighDateTime);
  return unix_nanoseconds(value);
}

}  // namespace vantrel::platform::windows_impl
