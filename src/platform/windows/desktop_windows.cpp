#include "platform/desktop_windows.h"

#include <algorithm>
#include <string>

#include "platform/windows/win32.h"

namespace vantrel::platform {

namespace {

constexpr const wchar_t* kGameClass = L"UnityWndClass";
constexpr std::wstring_view kGameTitle = L"Hearthstone";

HWND handle_of(NativeWindow window) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
}

NativeWindow id_of(HWND window) {
  return static_cast<NativeWindow>(reinterpret_cast<std::uintptr_t>(window));
}

// Coordinates in physical pixels for the scope, whatever awareness the process declared: the overlays
// are placed on the screen's own pixels.
class PhysicalPixels {
 public:
  PhysicalPixels() : previous_(SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) {}
  ~PhysicalPixels() {
    if (previous_ != nullptr) SetThreadDpiAwarenessContext(previous_);
  }
  PhysicalPixels(const PhysicalPixels&) = delete;
  PhysicalPixels& operator=(const PhysicalPixels&) = delete;

 private:
  DPI_AWARENESS_CONTEXT previous_;
};

std::wstring title_of(HWND window) {
  std::wstring title(256, L'\0');
  const int length = GetWindowTextW(window, title.data(), static_cast<int>(title.size()));
  title.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return title;
}

// The first top-level window of the game's class whose title is exactly the game's: the system's own
// title match ignores case.
HWND game_window_handle() {
  for (HWND window = FindWindowExW(nullptr, nullptr, kGameClass, nullptr); window != nullptr;
       window = FindWindowExW(nullptr, window, kGameClass, nullptr)) {
    if (title_of(window) == kGameTitle) return window;
  }
  return nullptr;
}

}  // namespace

std::optional<GameWindow> find_game_window() {
  const PhysicalPixels physical;
  const HWND window = game_window_handle();
  if (window == nullptr) return std::nullopt;
  GameWindow game{id_of(window), IsIconic(window) != 0, std::nullopt};
  RECT client{};
  POINT origin{0, 0};
  if (!game.minimized && GetClientRect(window, &client) != 0 && ClientToScreen(window, &origin) != 0) {
    game.client = ScreenRect{origin.x, origin.y, client.right - client.left, client.bottom - client.top};
  }
  return game;
}

bool focus_is_on(NativeWindow game, std::span<const NativeWindow> own) {
  const HWND focus = GetForegroundWindow();
  if (focus == nullptr) return false;
  const HWND focused_top = GetAncestor(focus, GA_ROOT);
  const auto same = [&](NativeWindow candidate) {
    const HWND window = handle_of(candidate);
    return window != nullptr && (window == focus || GetAncestor(window, GA_ROOT) == focused_top);
  };
  return same(game) || std::ranges::any_of(own, same);
}

bool stacked_above(NativeWindow own, NativeWindow game) {
  const HWND target = GetAncestor(handle_of(game), GA_ROOT);
  if (target == nullptr) return false;
  // Down the z-order from our window: meeting the game means it lies below.
  for (HWND below = GetWindow(GetAncestor(handle_of(own), GA_ROOT), GW_HWNDNEXT); below != nullptr;
       below = GetWindow(below, GW_HWNDNEXT)) {
    if (below == target) return true;
  }
  return false;
}

}  // namespace vantrel::platform
