#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "game/game_folder.h"
#include "windows/compositing.h"

namespace vantrel::game {

// Set when a game settings file was amended while the game ran: that game process must be restarted to
// take the settings. Never cleared; a new game process simply does not match.
class RestartFlag {
 public:
  void set(std::uint32_t game_pid);
  std::optional<std::uint32_t> game_pid() const;

 private:
  mutable std::mutex mutex_;
  std::optional<std::uint32_t> pid_;
};

// LOCALAPPDATA\Blizzard\Hearthstone\log.config; nullopt without LOCALAPPDATA.
std::optional<std::filesystem::path> log_config_path();

struct LogConfigReport {
  std::vector<std::string> fixed;   // paths of the amended files
  std::vector<std::string> errors;  // texts for the user
};

// Amends log.config and the game folder's client.config where needed (log_config_ensure).
LogConfigReport ensure_log_config(GameFolderDiscovery& discovery, RestartFlag& restart);

// The user's text when the desktop does not composite windows, so that the windows that cover the game
// stay unshown; `notice` writes it to the program log once per run. nullopt when it composites or cannot
// tell.
std::optional<std::string> compositor_missing(const std::function<std::optional<bool>()>& compositing,
                                              windows::NoCompositingNotice& notice);

// Whether the game that runs now is the one that was running when a settings file was amended.
bool restart_needed(const RestartFlag& restart);

}  // namespace vantrel::game
