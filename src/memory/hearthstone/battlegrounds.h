#pragma once

#include <optional>
#include <string>

#include "memory/hearthstone/records.h"
#include "memory/mono/game_context.h"

namespace vantrel::memory {

// The players and tribes of the Battlegrounds game in progress; nullopt outside a game (SceneMgr not in
// mode 4, no GameState) and while both lists are empty.
Result<std::optional<Lobby>> read_lobby(GameContext& context);

// The hero card id of the leaderboard tile under the mouse; nullopt when nothing is hovered.
Result<std::optional<std::string>> read_hovered_hero(MonoView& view, Address leaderboard_class);

}  // namespace vantrel::memory
