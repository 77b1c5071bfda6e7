#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "game/game_folder.h"
#include "util/result.h"

namespace vantrel::game {

// Whether `name` is a folder name of one game start: "Hearthstone_YYYY_MM_DD_HH_MM_SS".
bool is_dated_log_folder(std::string_view name);

// The canonical path of `given` if it names a file "Power.log" inside the game's Logs folder; the only
// gate between a document's argument and the user's files. LoadingScreen.log and Decks.log are always
// taken beside the path it answers.
Result<std::filesystem::path> validate_power_log(GameFolderDiscovery& discovery, std::string_view given);

// Power.log of the newest dated log folder; nullopt when there is none or that folder has no Power.log.
Result<std::optional<std::filesystem::path>> latest_power_log(GameFolderDiscovery& discovery);

}  // namespace vantrel::game
