#pragma once

#include <functional>

namespace vantrel::shell {

// Runs `job` on the main loop (the thread that owns the windows), from any thread.
void post_to_main(std::function<void()> job);

}  // namespace vantrel::shell
