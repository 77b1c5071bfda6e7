#pragma once

#include <span>
#include <string_view>

namespace vantrel::channel {

// One window of the program as it is created at start-up.
struct WindowSpec {
  std::string_view label;
  std::string_view document;  // URL path of the document it loads
  std::string_view title;
  int width;                   // logical pixels
  int height;                  // logical pixels
  bool overlay;                // transparent, frameless, above the game, no taskbar entry, never focused
  bool mouse_through = false;  // clicks pass to the window below
  // As large as the game, or a wide strip of it: without a compositing manager its transparent pixels
  // are black, so such a window is shown only while the desktop composites.
  bool covers_game = false;
};

// The window set, in creation order.
std::span<const WindowSpec> window_table();

// The description of the window with this label, or nullptr.
const WindowSpec* find_window_spec(std::string_view label);

}  // namespace vantrel::channel
