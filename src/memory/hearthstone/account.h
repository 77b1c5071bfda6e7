#pragma once

#include <optional>

#include "memory/hearthstone/records.h"
#include "memory/mono/game_context.h"

namespace vantrel::memory {

// The signed-in account: Battle.net and game account ids and the battle tag; nullopt before the game
// knows the Battle.net account.
Result<std::optional<Account>> read_account(GameContext& context);

}  // namespace vantrel::memory
