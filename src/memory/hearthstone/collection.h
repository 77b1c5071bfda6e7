#pragma once

#include <optional>
#include <vector>

#include "memory/hearthstone/records.h"
#include "memory/mono/game_context.h"

namespace vantrel::memory {

// Owned cards by card id (ascending, by bytes); nullopt before the collection is there (no
// CollectionManager, or an empty card list).
Result<std::optional<std::vector<CollectionEntry>>> read_collection(GameContext& context);

// The user's constructed decks by id (ascending); nullopt without a CollectionManager.
Result<std::optional<std::vector<Deck>>> read_decks(GameContext& context);

}  // namespace vantrel::memory
