/*
 * Holds the fixed table of window specs and finds one by label with a linear search. The table
 * holds only "main", so any other label gets null.
 */
#include "shell/window_table.h"

#include <algorithm>
#include <array>

namespace vantrel::shell {

namespace {
constexpr std::array kWindows{
    WindowSpec{"main", "/index.html", "Vantrel", 380, 360, false},
};
}  // namespace

std::span<const WindowSpec> window_table() {
  return kWindows;
}

const WindowSpec* find_window_spec(std::string_view label) {
  const auto it = std::ranges::find(kWindows, label, &WindowSpec::label);
  return it == kWindows.end() ? nullptr : &*it;
}

}  // namespace vantrel::shell
