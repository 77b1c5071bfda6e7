#pragma once

#include <cstdint>
#include <optional>

#include "platform/processes.h"
#include "util/result.h"

namespace vantrel::game {

inline constexpr const char* kGameExecutable = "hearthstone.exe";

// The running game's process id; nullopt when the game does not run.
Result<std::optional<std::uint32_t>> find_game_process();

// The same for callers that only need to know whether the game runs: an error is logged at
// "log-config" and taken as not running.
std::optional<std::uint32_t> running_game_process();

// The text of a failed process query, named after the step that failed.
std::string process_failure_text(const platform::ProcessFailure& failure);

}  // namespace vantrel::game
