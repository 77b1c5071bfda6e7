#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/game_folder.h"
#include "util/result.h"

namespace vantrel::game {

inline constexpr std::uint64_t kFeedbackLogLimit = 2'500'000;

struct NamedLog {
  std::string name;
  std::string text;
};

// The program log (its last 2,500,000 bytes at most) and, given a Power.log, the ends of the game's
// logs beside it, for a feedback message.
Result<std::vector<NamedLog>> feedback_logs(GameFolderDiscovery& discovery,
                                            const std::optional<std::string>& power_log);

}  // namespace vantrel::game
