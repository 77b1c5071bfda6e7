#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.h"

namespace vantrel::game {

// Where the last game of a Power.log begins, and the spectator line in force when it began.
struct GameEntry {
  std::uint64_t offset = 0;
  std::optional<std::string> spectator;
};

// Streams the file through a fixed buffer; only complete lines of at most 159 bytes (with their "\n")
// are examined. `shown` is the path as the caller gave it, for error texts.
Result<GameEntry> find_last_game(const std::filesystem::path& power_log, std::string_view shown);

}  // namespace vantrel::game
