#pragma once

#include <atomic>
#include <string_view>

namespace vantrel::windows {

// Without a compositing manager the desktop draws transparent windows black. The small overlays shrink
// to one pixel while they show nothing, but the windows that cover the game ("board", "oppboard") would
// hide it: they stay unshown until the desktop composites.

// What the user reads about it, in the main window's log-settings line.
inline constexpr std::string_view kNoCompositingText =
    "Рабочий стол не работает с прозрачными окнами (нет композитинга): рамки и стол соперника не показаны, "
    "иначе они закрыли бы игру чёрными прямоугольниками — включите композитинг в настройках рабочего стола "
    "или запустите композитный менеджер, например picom, и окна появятся сами";

// The program log's line about it: written once per run, however often the desktop is asked (at start-up
// and at every log-settings check), from any thread.
class NoCompositingNotice {
 public:
  // Writes the line the first time; false when it was already written.
  bool tell();

 private:
  std::atomic<bool> told_{false};
};

// The run's notice.
NoCompositingNotice& no_compositing_notice();

}  // namespace vantrel::windows
