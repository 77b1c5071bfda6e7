#pragma once

#include "commands/dispatcher.h"
#include "windows/window_host.h"

namespace vantrel::windows {

// game_window, raise_overlays and fit_overlay.
void add_window_commands(commands::Dispatcher& dispatcher, WindowHost& host);

}  // namespace vantrel::windows
