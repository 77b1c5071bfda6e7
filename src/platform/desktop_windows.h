#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace vantrel::platform {

// A top-level window of the desktop (an X11 window id on Linux, a window handle on Windows).
using NativeWindow = std::uint64_t;

struct ScreenRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

struct GameWindow {
  NativeWindow id = 0;
  bool minimized = false;
  std::optional<ScreenRect> client;  // the client area on the screen; nullopt when it cannot be read
};

// The game's window, titled exactly "Hearthstone": of class "UnityWndClass" on Windows; under Wine on X11
// the window whose class names "hearthstone.exe" (any case). Its client area is in physical pixels. Must be
// called on the thread that runs the windows.
std::optional<GameWindow> find_game_window();

// Whether the window that has the keyboard focus is `game` or one of `own` (or inside one of them).
bool focus_is_on(NativeWindow game, std::span<const NativeWindow> own);

// Whether `own` lies above `game` in the stacking order of the screen.
bool stacked_above(NativeWindow own, NativeWindow game);

}  // namespace vantrel::platform
