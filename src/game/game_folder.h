#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>

#include "game/saved_game_folder.h"
#include "util/result.h"

namespace vantrel::game {

inline constexpr const char* kGameNotFound =
    "Hearthstone не найден: игра не запущена и нет записи об установке в реестре";

// Where the game is installed: from the running game, else the remembered folder, else the uninstall
// entry in the registry. The answer (also "none") is kept for five seconds.
class GameFolderDiscovery {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  explicit GameFolderDiscovery(SavedGameFolder& saved, Clock clock = std::chrono::steady_clock::now);

  std::optional<std::filesystem::path> game_folder();
  // The game's "Logs" folder, or kGameNotFound.
  Result<std::filesystem::path> game_logs_folder();

 private:
  struct Cached {
    std::chrono::steady_clock::time_point at;
    std::optional<std::filesystem::path> folder;
  };

  std::optional<std::filesystem::path> discover();
  std::optional<std::filesystem::path> folder_of_running_game();
  void remember(const std::filesystem::path& folder);

  SavedGameFolder& saved_;
  Clock clock_;
  std::mutex cache_mutex_;
  std::optional<Cached> cache_;
};

// The game folder named by the uninstall entry's "InstallLocation", if that folder exists.
std::optional<std::filesystem::path> registered_game_folder();

}  // namespace vantrel::game
