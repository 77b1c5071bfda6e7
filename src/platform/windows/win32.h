#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "util/result.h"

namespace vantrel::platform::windows_impl {

// Owns a kernel handle and closes it once. Both "no handle" values (null and INVALID_HANDLE_VALUE) count
// as empty.
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(std::exchange(other.handle_, nullptr));
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { reset(); }

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  // Closes now; false with the last error set when the system refused.
  bool close() {
    const HANDLE handle = std::exchange(handle_, nullptr);
    return handle == nullptr || handle == INVALID_HANDLE_VALUE || CloseHandle(handle) != 0;
  }
  void reset(HANDLE handle = nullptr) {
    if (valid()) CloseHandle(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_ = nullptr;
};

// Owns an open registry key.
class UniqueKey {
 public:
  UniqueKey() = default;
  UniqueKey(const UniqueKey&) = delete;
  UniqueKey& operator=(const UniqueKey&) = delete;
  ~UniqueKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  HKEY* out() { return &key_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// UTF-8 to UTF-16 and back. Invalid UTF-8 and unpaired surrogates become U+FFFD.
std::wstring widen(std::string_view text);
std::string narrow(std::wstring_view text);

// The system's description of an error code, in UTF-8, without the trailing line break.
std::string error_text(DWORD code);
inline Error system_error(DWORD code) {
  return Error{error_text(code)};
}
inline Error last_error() {
  return system_error(GetLastError());
}

// A FILETIME (100 ns units since 1601) as nanoseconds since 1970.
std::int64_t unix_nanoseconds(const FILETIME& time);
std::int64_t unix_nanoseconds(LARGE_INTEGER time);

// The last component of a path with '\' or '/' separators.
inline std::string_view base_name(std::string_view path) {
  const auto separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

}  // namespace vantrel::platform::windows_impl
