#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "memory/managed/entity_id.h"
#include "support/fake_game.h"

namespace vantrel::memory::testing {

struct CardSpec {
  std::string id{};
  std::int32_t owned = 1;
  std::int32_t premium = 0;
};

struct DeckSpec {
  std::int64_t id = 0;
  std::optional<std::string> name{};
  std::optional<std::string> hero{};
  std::int32_t format = 2;
  std::int32_t type = 1;
  bool loaded = true;
  std::vector<std::pair<std::string, std::vector<std::int32_t>>> slots{};  // card id, counts by premium
};

struct MedalSpec {
  std::int32_t format = 0;
  std::int32_t league = 0;
  std::int32_t star_level = 0;
  std::int32_t stars = 0;
  std::int32_t legend_rank = 0;
};

struct PlayerSpec {
  std::optional<std::string> name{};
  std::optional<std::string> hero{};  // nullopt: no hero entity
  std::optional<EntityId> game{};
};

struct BattleTagSpec {
  std::optional<std::string> name{};
  std::optional<std::string> number{};
};

// The game's object graph on a synthetic game: the game's classes in Assembly-CSharp, the service
// locator's classes in Blizzard.T5.ServiceLocator, the collection classes in mscorlib, and builders for
// the objects the game readers follow. Singletons have their static storage from the start, with no
// instance until one is set.
class GameWorld {
 public:
  struct Options {
    FakeGame::Options mono{};
    bool game_assembly = true;  // false: the domain has no Assembly-CSharp yet
  };
  GameWorld() : GameWorld(Options{}) {}
  explicit GameWorld(Options options);

  FakeGame& game() { return game_; }
  const FakeGame& game() const { return game_; }
  const MonoLayout& layout() const { return game_.layout(); }

  // Every object made here, for tests that aim at them.
  std::vector<Address> objects() const;
  Address image(std::string_view assembly) const { return images_.at(std::string(assembly)); }
  Address klass(std::string_view full_name) const;
  // A zeroed object of the class, with room for all its fields.
  Address object(std::string_view class_full_name);
  // Where a field of an object made here lies.
  Address field_at(Address object, std::string_view field) const;
  void set_ref(Address object, std::string_view field, Address value);
  void set_i32(Address object, std::string_view field, std::int32_t value);
  void set_u64(Address object, std::string_view field, std::uint64_t value);
  void set_bool(Address object, std::string_view field, bool value);
  // The static slot of a class's static field, and setting the singleton in its `s_instance`.
  Address static_slot(std::string_view class_full_name, std::string_view field) const;
  void set_instance(std::string_view class_full_name, Address instance);

  // Managed values.
  Address string(std::string_view utf8);
  Address utf16(std::u16string_view text);
  Address ref_array(const std::vector<Address>& elements, std::size_t length = 0);  // length 0: exact
  Address int_array(const std::vector<std::int32_t>& elements);
  Address list(const std::vector<Address>& items, std::optional<std::int32_t> size = std::nullopt);
  Address int_list(const std::vector<std::int32_t>& items);
  Address map(const std::vector<std::int32_t>& keys, const std::vector<Address>& values);
  // Entries with a negative hash code are free.
  struct DictionaryEntry {
    std::int32_t hash_code = 0;
    Address key = 0;
    Address value = 0;
  };
  Address dictionary(const std::vector<DictionaryEntry>& entries);
  // An account id object of the class ("BnetAccountId", "BnetGameAccountId") holding `id`.
  Address account_id(std::string_view class_full_name, std::optional<EntityId> id);

  // The game's objects; each returns the object it made (for the singletons, the instance it set).
  Address set_scene(std::int32_t mode);
  Address card(const CardSpec& spec);
  Address deck(const DeckSpec& spec);
  Address set_collection(const std::vector<Address>& cards, const std::vector<Address>& decks);
  Address rating_info(std::int32_t solo, std::int32_t duo);
  Address medal_info(const std::vector<MedalSpec>& medals);
  Address other_net_cache_entry();
  // The service locator with a few services, the net cache among them, holding these entries.
  Address set_net_cache(const std::vector<Address>& entries);
  Address set_presence(std::optional<EntityId> bnet, std::optional<EntityId> game,
                       std::optional<BattleTagSpec> battletag);
  Address player(const PlayerSpec& spec);
  Address set_game_state(const std::vector<Address>& players, const std::vector<std::int32_t>& races);
  Address set_leaderboard(std::optional<std::string> hovered_hero);
  // The three menus that can cover the board, each with its instance.
  void set_menus(bool guide, bool game_menu, bool options);

  // What a game at the hub (mode 3) holds: every reader has data.
  void populate_hub();

 private:
  struct ClassInfo {
    Address address = 0;
    std::map<std::string, std::uint32_t, std::less<>> fields;   // instance fields, header included
    std::map<std::string, std::uint32_t, std::less<>> statics;  // offsets in the static storage
    Address storage = 0;
    std::uint32_t size = 0x10;
  };
  void define(Address image, std::string_view name_space, std::string_view name,
              std::vector<std::string> fields, std::vector<std::string> statics = {}, Address parent = 0);
  const ClassInfo& info(std::string_view full_name) const;
  Address array_of(std::string_view array_class, std::size_t length, std::size_t element_size);

  FakeGame game_;
  std::map<std::string, ClassInfo, std::less<>> classes_;
  std::map<Address, std::string> object_classes_;
  std::map<std::string, Address> images_;
};

}  // namespace vantrel::memory::testing
