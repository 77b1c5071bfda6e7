#pragma once

#include <functional>
#include <memory>
#include <optional>

namespace vantrel::platform {

// Whether a compositing manager runs for the desktop's default screen, which transparent windows need
// (without one they show as black rectangles). nullopt when the desktop cannot be asked (no display).
// Safe to call from any thread.
std::optional<bool> compositor_running();

// Follows the desktop's compositing while the handle lives.
class CompositorWatch {
 public:
  CompositorWatch() = default;
  virtual ~CompositorWatch() = default;
  CompositorWatch(const CompositorWatch&) = delete;
  CompositorWatch& operator=(const CompositorWatch&) = delete;
};

// Calls `changed` with the new state each time a compositing manager takes or leaves the default screen,
// on the thread that runs the windows' event loop. Call it on that thread, after the windows' toolkit has
// opened the display; nullptr when there is no display to watch.
std::unique_ptr<CompositorWatch> watch_compositor(std::function<void(bool composited)> changed);

}  // namespace vantrel::platform
