#include "platform/process_control.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace vantrel::platform {

Status restart_self(const char* keep_flag) {
  std::vector<char*> argv{const_cast<char*>("vantrel")};
  if (keep_flag != nullptr) argv.push_back(const_cast<char*>(keep_flag));
  argv.push_back(nullptr);
  ::execv("/proc/self/exe", argv.data());
  return Error{std::strerror(errno)};
}

}  // namespace vantrel::platform
