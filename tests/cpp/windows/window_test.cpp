// The game's window found on the desktop and measured in physical pixels, against the stand-in game's
// real window and windows of this test.
#include <gtest/gtest.h>
#include <windows.h>

#include <sstream>

#include "child_process.h"
#include "platform/desktop_windows.h"
#include "support/temp_dir.h"

namespace vantrel::platform {
namespace {

using testing::ChildProcess;

// A top-level window of this test, of the given class and title.
class OwnWindow {
 public:
  // Registers the class with the default window procedure, then creates and shows a 300 by 200
  // window at 50,50 and pumps messages so it is on the desktop before the test looks.
  OwnWindow(const wchar_t* class_name, const wchar_t* title) {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = class_name;
    RegisterClassW(&window_class);  // a second window of the class finds it registered
    window_ = CreateWindowExW(0, class_name, title, WS_OVERLAPPEDWINDOW, 50, 50, 300, 200, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    // Shown without activation so the test window does not take the keyboard focus.
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    pump();
  }
  ~OwnWindow() { DestroyWindow(window_); }
  OwnWindow(const OwnWindow&) = delete;
  OwnWindow& operator=(const OwnWindow&) = delete;

  // The handle's value as an integer NativeWindow, the form the platform layer compares;
  // StackingOrderAndFocusFollowTheSystem converts back the same way.
  NativeWindow id() const { return static_cast<NativeWindow>(reinterpret_cast<std::uintptr_t>(window_)); }
  HWND handle() const { return window_; }

  // Dispatches every message waiting for this thread, so that shows, moves and restacking are
  // carried out before a query.
  static void pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) DispatchMessageW(&message);
  }

 private:
  HWND window_ = nullptr;
};

// The reply is "rect X Y W H"; substr(5) drops "rect ", and reading up to "ok" before returning
// keeps the next command from meeting this one's reply.
ScreenRect rect_of(ChildProcess& game) {
  game.send("rect");
  std::istringstream words(game.read_until("rect ").substr(5));
  game.read_until("ok");
  ScreenRect rect;
  words >> rect.x >> rect.y >> rect.width >> rect.height;
  return rect;
}

// The stand-in game answers a command with "ok" once it has carried it out.
void command(ChildProcess& game, const std::string& line) {
  game.send(line);
  game.read_until("ok");
}

// Each field is checked on its own so a failure names the one that differs.
void expect_same(const ScreenRect& a, const ScreenRect& b) {
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
}

TEST(WindowsDesktop, TheGameWindowIsFoundByClassAndExactTitle) {
  // Windows that are nearly the game's: another title case, another class.
  OwnWindow wrong_case(L"UnityWndClass", L"hearthstone");
  OwnWindow wrong_class(L"VantrelTestClass", L"Hearthstone");
  // Before the game starts, neither near miss is found: the match needs the game's window class
  // and the title in its exact case.
  EXPECT_FALSE(find_game_window().has_value());

  vantrel::testing::TempDir folder;
  std::filesystem::copy_file(testing::own_folder() / "Hearthstone.exe", folder / "Hearthstone.exe");
  ChildProcess game(folder / "Hearthstone.exe");
  game.read_until("ready ");

  auto found = find_game_window();
  ASSERT_TRUE(found.has_value());
  EXPECT_NE(found->id, wrong_case.id());
  EXPECT_FALSE(found->minimized);
  ASSERT_TRUE(found->client.has_value());
  EXPECT_GT(found->client->width, 0);
  EXPECT_GT(found->client->height, 0);
  expect_same(*found->client, rect_of(game));

  // After a move, the lookup must read the new position rather than the old one.
  command(game, "move 130 90");
  found = find_game_window();
  ASSERT_TRUE(found && found->client);
  expect_same(*found->client, rect_of(game));

  // Minimized, the window is still found, but without a client area to measure.
  command(game, "minimize");
  found = find_game_window();
  ASSERT_TRUE(found.has_value());
  EXPECT_TRUE(found->minimized);
  EXPECT_FALSE(found->client.has_value());

  command(game, "restore");
  found = find_game_window();
  ASSERT_TRUE(found && found->client);
  EXPECT_FALSE(found->minimized);
}

TEST(WindowsDesktop, TheClientAreaIsInPhysicalPixelsWhateverTheCallersAwareness) {
  vantrel::testing::TempDir folder;
  std::filesystem::copy_file(testing::own_folder() / "Hearthstone.exe", folder / "Hearthstone.exe");
  ChildProcess game(folder / "Hearthstone.exe");
  game.read_until("ready ");
  const ScreenRect physical = rect_of(game);

  // A thread that asks as an application unaware of the screen's scale gets the same pixels.
  const DPI_AWARENESS_CONTEXT previous = SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_UNAWARE);
  const auto found = find_game_window();
  // Read while the thread is still unaware: had find_game_window changed the thread's awareness
  // without putting it back, this would differ.
  const DPI_AWARENESS_CONTEXT during = GetThreadDpiAwarenessContext();
  // Restored before any ASSERT, which would leave the test early with the thread still unaware.
  SetThreadDpiAwarenessContext(previous);
  ASSERT_TRUE(found && found->client);
  expect_same(*found->client, physical);
  // The query leaves the thread's own awareness as it was.
  EXPECT_TRUE(AreDpiAwarenessContextsEqual(during, DPI_AWARENESS_CONTEXT_UNAWARE));
}

TEST(WindowsDesktop, StackingOrderAndFocusFollowTheSystem) {
  vantrel::testing::TempDir folder;
  std::filesystem::copy_file(testing::own_folder() / "Hearthstone.exe", folder / "Hearthstone.exe");
  ChildProcess game(folder / "Hearthstone.exe");
  game.read_until("ready ");
  const auto found = find_game_window();
  ASSERT_TRUE(found.has_value());

  OwnWindow overlay(L"VantrelTestOverlay", L"overlay");
  // Raised to the top without activation, the overlay lies above the game; lowered to the bottom,
  // it no longer does.
  SetWindowPos(overlay.handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  OwnWindow::pump();
  EXPECT_TRUE(stacked_above(overlay.id(), found->id));
  EXPECT_FALSE(stacked_above(found->id, overlay.id()));

  SetWindowPos(overlay.handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  OwnWindow::pump();
  EXPECT_FALSE(stacked_above(overlay.id(), found->id));

  // Focus on a window in this list counts as focus on the game; with an empty list it does not.
  const NativeWindow own[] = {overlay.id()};
  // The system may refuse to hand the foreground to this process, so the focus checks run only
  // when the switch took place.
  SetForegroundWindow(overlay.handle());
  OwnWindow::pump();
  if (GetForegroundWindow() == overlay.handle()) {
    EXPECT_TRUE(focus_is_on(found->id, own));
    EXPECT_FALSE(focus_is_on(found->id, {}));
  }
  command(game, "focus");
  // The id converts back to the handle the same way id() made it.
  if (GetForegroundWindow() == reinterpret_cast<HWND>(static_cast<std::uintptr_t>(found->id))) {
    EXPECT_TRUE(focus_is_on(found->id, {}));
  }
}

}  // namespace
}  // namespace vantrel::platform
