#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "memory/managed/entity_id.h"

namespace vantrel::memory {

// What the game readers make of the game's objects.

struct Scene {
  std::int32_t mode = 0;  // SceneMgr's m_mode; 0 without a SceneMgr
  bool gate = false;      // whether account, rating, rank, collection and deck data may be read
};

struct Rating {
  std::int32_t solo = 0;
  std::int32_t duo = 0;
};

struct RankEntry {
  std::int32_t format = 0;
  std::int32_t league = 0;
  std::int32_t star_level = 0;
  std::int32_t stars = 0;
  std::int32_t legend_rank = 0;
};

// Owned copies of one card by premium kind. Sums are kept wide: garbage counts cannot overflow them.
struct CollectionEntry {
  std::string card_id;
  std::int64_t normal = 0;
  std::int64_t golden = 0;
  std::int64_t diamond = 0;
  std::int64_t signature = 0;
};

struct DeckCard {
  std::string card_id;
  std::int64_t count = 0;
};

struct Deck {
  std::int64_t id = 0;
  std::string name;
  std::optional<std::string> hero;
  std::int32_t format = 0;
  bool contents_loaded = false;
  std::vector<DeckCard> cards;
};

struct Account {
  EntityId bnet;
  std::optional<EntityId> game;
  std::optional<std::string> battletag;
};

struct LobbyPlayer {
  std::string name;
  std::optional<EntityId> game;
  std::optional<std::string> hero;
};

struct Lobby {
  std::vector<LobbyPlayer> players;
  std::vector<std::int32_t> races;
};

struct Covers {
  bool guide = false;
  bool game_menu = false;
  bool options = false;
};

}  // namespace vantrel::memory
