#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "memory/hearthstone/records.h"

namespace vantrel::memory {

// Results keep their keys in the order the UI documents know them.
using OrderedJson = nlohmann::ordered_json;

OrderedJson covers_json(const Covers& covers);
OrderedJson lobby_json(const Lobby& lobby);
OrderedJson decks_json(const std::vector<Deck>& decks);
OrderedJson collection_json(const std::vector<CollectionEntry>& collection);
OrderedJson ranks_json(const std::vector<RankEntry>& ranks);
// `rating` is nullopt when the scene gate is closed or the game has no rating yet.
OrderedJson rating_json(const Scene& scene, const std::optional<Rating>& rating);
OrderedJson account_json(const Account& account);

}  // namespace vantrel::memory
