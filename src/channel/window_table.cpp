/*
 * Holds the program's fixed set of windows in a static table and looks one up by its label.
 */
#include "channel/window_table.h"

#include <algorithm>
#include <array>

namespace vantrel::channel {

namespace {
// Static storage: the span and the pointers handed out stay valid for the whole run. Only "main"
// is not an overlay, and "oppboard" and "board" are the two that pass clicks through and cover the
// game.
constexpr std::array kWindows{
    WindowSpec{"main", "/index.html", "Vantrel", 380, 360, false},
    WindowSpec{"overlay", "/overlay.html", "Vantrel — подсказки", 380, 560, true},
    WindowSpec{"lobby", "/overlay.html", "Vantrel — рейтинги лобби", 300, 120, true},
    WindowSpec{"history", "/overlay.html", "Vantrel — история игр", 300, 120, true},
    WindowSpec{"combat", "/overlay.html", "Vantrel — бой", 360, 80, true},
    WindowSpec{"oppboard", "/overlay.html", "Vantrel — стол соперника", 1000, 180, true, true, true},
    WindowSpec{"damage-me", "/overlay.html", "Vantrel — урон моего стола", 120, 48, true},
    WindowSpec{"damage-opponent", "/overlay.html", "Vantrel — урон стола соперника", 120, 48, true},
    WindowSpec{"turn", "/overlay.html", "Vantrel — ход", 120, 48, true},
    WindowSpec{"board", "/overlay.html", "Vantrel — рамки", 800, 450, true, true, true},
};
}  // namespace

std::span<const WindowSpec> window_table() {
  return kWindows;
}

const WindowSpec* find_window_spec(std::string_view label) {
  // A linear search on the label field; if two entries shared a label, the first would win.
  const auto it = std::ranges::find(kWindows, label, &WindowSpec::label);
  return it == kWindows.end() ? nullptr : &*it;
}

}  // namespace vantrel::channel
