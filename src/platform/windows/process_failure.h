#pragma once

#include <windows.h>

#include "platform/processes.h"
#include "platform/windows/win32.h"

namespace vantrel::platform::windows_impl {

// A failed process call: the system's error code and description; code 5 is the access-denied case.
inline ProcessFailure process_failure(ProcessFailure::Step step, DWORD code) {
  return ProcessFailure{step, static_cast<int>(code), code == ERROR_ACCESS_DENIED, error_text(code)};
}

}  // namespace vantrel::platform::windows_impl
