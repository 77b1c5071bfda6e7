#include "platform/process_control.h"

#include <string>

#include "platform/windows/win32.h"

namespace vantrel::platform {

// A process cannot put another program in its own place here: the fresh start is a new process, and this
// one ends as soon as it runs.
Status restart_as(const std::filesystem::path& executable, const char* keep_flag) {
  const std::wstring file = executable.wstring();
  std::wstring command_line = L"\"" + file + L"\"";
  if (keep_flag != nullptr) command_line += L" " + windows_impl::widen(keep_flag);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (CreateProcessW(file.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                     &startup, &started) == 0)
    return windows_impl::last_error();
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  ExitProcess(0);
}

Status restart_self(const char* keep_flag) {
  auto executable = executable_path();
  if (!executable) return executable.error();
  return restart_as(executable.value(), keep_flag);
}

Result<std::filesystem::path> executable_path() {
  std::wstring executable(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, executable.data(), static_cast<DWORD>(executable.size()));
  if (length == 0 || length >= executable.size()) return windows_impl::last_error();
  executable.resize(length);
  return std::filesystem::path(executable);
}

}  // namespace vantrel::platform
