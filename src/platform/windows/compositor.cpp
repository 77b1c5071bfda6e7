#include "platform/compositor.h"

#include <windows.h>
//
#include <dwmapi.h>

namespace vantrel::platform {

// The desktop window manager composes every window since Windows 8; earlier it could be switched off.
std::optional<bool> compositor_running() {
  BOOL enabled = FALSE;
  if (FAILED(DwmIsCompositionEnabled(&enabled))) return std::nullopt;
  return enabled != FALSE;
}

}  // namespace vantrel::platform
