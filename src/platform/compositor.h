#pragma once

#include <optional>

namespace vantrel::platform {

// Whether a compositing manager runs for the desktop's default screen, which transparent windows need
// (without one they show as black rectangles). nullopt when the desktop cannot be asked (no display).
// Safe to call from any thread.
std::optional<bool> compositor_running();

}  // namespace vantrel::platform
