#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "memory/hearthstone/records.h"
#include "memory/mono/game_context.h"

namespace vantrel::memory {

inline constexpr std::string_view kServiceLocatorAssembly = "Blizzard.T5.ServiceLocator";

// The entry of class `class_name` in the game's net cache, found through the service locator; nullopt
// while the services, the net cache or that entry do not exist yet.
Result<std::optional<Address>> find_net_cache_entry(GameContext& context, std::string_view class_name);

// The Battlegrounds ratings (solo and duos).
Result<std::optional<Rating>> read_rating(GameContext& context);

// The ranks of every format, in the medal map's slot order.
Result<std::optional<std::vector<RankEntry>>> read_ranks(GameContext& context);

}  // namespace vantrel::memory
