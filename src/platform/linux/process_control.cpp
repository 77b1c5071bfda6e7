/*
 * Replaces the running process with a fresh run of a program, and reads this program's own path,
 * both through /proc/self/exe.
 */
#include "platform/process_control.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace vantrel::platform {

Status restart_as(const std::filesystem::path& executable, const char* keep_flag) {
  // argv[0] is fixed, keep_flag is the only other argument when given, and execv needs the list to
  // end with a null pointer.
  std::vector<char*> argv{const_cast<char*>("vantrel")};
  if (keep_flag != nullptr) argv.push_back(const_cast<char*>(keep_flag));
  argv.push_back(nullptr);
  ::execv(executable.c_str(), argv.data());
  // execv returns only when it fails, so errno holds the reason.
  return Error{std::strerror(errno)};
}

Status restart_self(const char* keep_flag) {
  return restart_as("/proc/self/exe", keep_flag);
}

Result<std::filesystem::path> executable_path() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return Error{std::string("не узнать путь программы: ") + error.message()};
  return path;
}

}  // namespace vantrel::platform
