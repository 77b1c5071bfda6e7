#pragma once

#include <filesystem>

#include "util/result.h"

namespace vantrel::log {

inline constexpr const char* kRunMarkerName = "running.mark";
inline constexpr std::uintmax_t kRotateAboveBytes = 2 * 1024 * 1024;

// Creates the log folder, moves an oversized log aside and lays the run marker.
// The answer is whether a marker was already there: the previous run did not end normally.
Result<bool> prepare_log_folder(const std::filesystem::path& folder);

// Start-up of the program log: resolves and prepares the log folder, points the program log at it and
// writes the start line. When the folder is unusable the reason goes to the standard error stream and
// the log keeps writing there. Answers whether the previous run ended abnormally.
bool start_program_log();

// Exit: removes the run marker (logged when that fails).
void remove_run_marker();

}  // namespace vantrel::log
