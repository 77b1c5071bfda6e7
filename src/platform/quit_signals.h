#pragma once

#include <functional>

namespace vantrel::platform {

// Calls `on_quit` on the main loop when the process is asked politely to end (terminal interrupt,
// termination request), so that such an end runs the normal exit path.
void on_quit_signals(std::function<void()> on_quit);

}  // namespace vantrel::platform
