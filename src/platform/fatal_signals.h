#pragma once

#include <string_view>

namespace vantrel::platform {

// Calls `hook` with the signal's name when the process receives a fatal signal (segmentation fault,
// bus error, illegal instruction, arithmetic error, abort), then lets the signal take the course it
// had before. The hook must only do async-signal-safe work.
void install_fatal_signal_hook(void (*hook)(const char* signal_name));

// Async-signal-safe writes for such a hook.
void signal_safe_append(const char* path, std::string_view data);
void signal_safe_stderr(std::string_view data);

}  // namespace vantrel::platform
