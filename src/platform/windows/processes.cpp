/*
 * Finds the ids of running processes by executable name, and checks which image a given id is
 * running. Each function returns either its result or a ProcessFailure tagged with the step that
 * failed. processes_named walks one Toolhelp snapshot of all processes and compares names
 * case-insensitively on ASCII. process_image_path then opens a single id with limited query rights
 * and reads its full image path, because an id found by the first call may since belong to another
 * program.
 */
#include "platform/processes.h"

#include <windows.h>
//
#include <tlhelp32.h>

#include "platform/windows/process_failure.h"
#include "platform/windows/win32.h"
#include "util/ascii.h"

namespace vantrel::platform {

namespace {

using windows_impl::base_name;
using windows_impl::narrow;
using windows_impl::UniqueHandle;
using Step = ProcessFailure::Step;

}  // namespace

std::variant<std::vector<std::uint32_t>, ProcessFailure> processes_named(std::string_view name) {
  UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.valid()) return windows_impl::process_failure(Step::list_processes, GetLastError());
  std::vector<std::uint32_t> found;
  PROCESSENTRY32W entry{};
  // Process32FirstW requires dwSize to be set, or it fails.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    // szExeFile is the bare executable name, so `name` is compared against a file name, not a
    // path.
    if (ascii::equal_ignoring_case(narrow(entry.szExeFile), name)) found.push_back(entry.th32ProcessID);
  }
  // An empty vector means that nothing matched; it is not a failure.
  return found;
}

std::variant<std::filesystem::path, ProcessFailure> process_image_path(std::uint32_t pid,
                                                                       std::string_view image_name) {
  UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process.valid()) return windows_impl::process_failure(Step::open_process, GetLastError());
  // 32768 wide characters fits the longest extended-length path. On success `length` is
  // overwritten with the characters written, without the terminator, so the resize trims the
  // unused zeros.
  std::wstring path(32768, L'\0');
  DWORD length = static_cast<DWORD>(path.size());
  if (QueryFullProcessImageNameW(process.get(), 0, path.data(), &length) == 0)
    return windows_impl::process_failure(Step::query_image, GetLastError());
  path.resize(length);
  // The id may have passed to another program since the caller found it.
  if (!ascii::equal_ignoring_case(base_name(narrow(path)), image_name)) {
    // A mismatch is reported as a query_image failure with code 0, not as a system error.
    return ProcessFailure{Step::query_image, 0, false,
                          "процесс " + std::to_string(pid) + " выполняет не " + std::string(image_name)};
  }
  return std::filesystem::path(path);
}

}  // namespace vantrel::platform
