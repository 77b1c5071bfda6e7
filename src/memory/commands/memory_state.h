#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "memory/hearthstone/covers.h"
#include "util/result.h"

namespace vantrel::memory {

// Where the memory commands find the game and write their log lines; tests point them elsewhere.
struct MemoryServices {
  std::function<Result<std::optional<std::uint32_t>>()> find_game;
  std::function<void(std::string_view level, std::string_view text)> write_log;
};

// The game's own services: the game process search and the program log.
MemoryServices game_services();

// PlayerLeaderboardManager's class in the process it was looked up in.
struct LeaderboardClass {
  std::uint32_t pid = 0;
  Address klass = 0;
};

// What the memory commands keep between calls; each part behind its own short lock.
struct MemoryState {
  std::atomic<bool> enabled{false};

  std::mutex logged_mutex;
  std::optional<std::string> last_logged_error;

  std::mutex cover_mutex;  // held for a whole cover read, so two never overlap
  std::optional<CoverReader> cover_reader;

  std::mutex leaderboard_mutex;
  std::optional<LeaderboardClass> leaderboard_class;
};

}  // namespace vantrel::memory
