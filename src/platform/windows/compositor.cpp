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

// Nothing to follow: since Windows 8 composition cannot be switched off, and the program needs Windows 10.
std::unique_ptr<CompositorWatch> watch_compositor(std::function<void(bool)>) {
  return std::make_unique<CompositorWatch>();
}

}  // namespace vantrel::platform
