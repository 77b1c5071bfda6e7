/*
 * Builds GameWorlds holding the game's objects and opens a game context on each, through memory or
 * a child process as the test parameter picks. It then checks what each reader answers. Most tests
 * run a table of cases, each on a fresh world, so no case sees another's changes. Absent or not
 * yet loaded objects give a value with nothing in it. Garbage on a path ends the read with an
 * error naming what was met.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>

#include "memory/hearthstone/account.h"
#include "memory/hearthstone/battlegrounds.h"
#include "memory/hearthstone/collection.h"
#include "memory/hearthstone/covers.h"
#include "memory/hearthstone/net_cache.h"
#include "memory/hearthstone/scene.h"
#include "memory/process/remote_reads.h"
#include "support/game_memory.h"
#include "support/game_world.h"

// The game object readers on the game's object graph, read from memory and from a child process.
namespace vantrel::memory {
namespace {

using testing::BattleTagSpec;
using testing::CardSpec;
using testing::DeckSpec;
using testing::GameMemory;
using testing::GameWorld;
using testing::MedalSpec;
using testing::PlayerSpec;
using testing::Source;

// The fixture's default world serves tests that build one world step by step; tables of cases make
// their own worlds.
class GameReaders : public ::testing::TestWithParam<Source> {
 protected:
  // Runs `read` on a game context of the finished world.
  template <class Read>
  void with_context(const GameWorld& w, Read&& read) {
    // The readable memory is built anew on each call, so a later call sees changes made to the
    // world since the previous one.
    GameMemory memory(w.game(), GetParam());
    auto context = open_game_context(memory.reader());
    // ASSERT here returns from this helper only, skipping read; the failure is still recorded.
    ASSERT_TRUE(context) << context.error().text;
    ASSERT_TRUE(context.value().has_value());
    read(*context.value());
  }
  template <class Read>
  void with_context(Read&& read) {
    with_context(world, std::forward<Read>(read));
  }
  GameWorld world;
};

INSTANTIATE_TEST_SUITE_P(BothReaders, GameReaders, ::testing::Values(Source::Image, Source::Process),
                         [](const auto& instance) { return testing::source_name(instance.param); });

// Renames a class of the world, so that lookups by its old name fail.
void rename_class(GameWorld& w, std::string_view full_name) {
  // put_string stores a new string, and the class's name pointer is moved to it.
  w.game().put_u64(w.klass(full_name) + w.layout().class_name_ptr, w.game().put_string("Renamed"));
}

TEST_P(GameReaders, SceneAndItsGate) {
  struct Case {
    std::optional<std::int32_t> mode;  // none: SceneMgr has no instance
    Scene scene;
  };
  // Without a SceneMgr instance the mode reads 0. The gate is true for modes 3, 5 and 13 in this
  // table and false for 0, 1, 2 and 4.
  const Case cases[] = {{std::nullopt, {0, false}},
                        {0, {0, false}},
                        {1, {1, false}},
                        {2, {2, false}},
                        {3, {3, true}},
                        {4, {4, false}},
                        {5, {5, true}},
                        {13, {13, true}}};
  for (const Case& c : cases) {
    GameWorld w;
    if (c.mode) w.set_scene(*c.mode);
    with_context(w, [&](GameContext& context) {
      auto scene = read_scene(context);
      ASSERT_TRUE(scene) << scene.error().text;
      EXPECT_EQ(scene.value().mode, c.scene.mode);
      EXPECT_EQ(scene.value().gate, c.scene.gate) << "mode " << c.scene.mode;
    });
  }
  // Renaming makes the class lookup fail, which is an error rather than the mode 0 of a missing
  // instance.
  rename_class(world, "SceneMgr");
  with_context(
      [](GameContext& context) { EXPECT_EQ(read_scene(context).error().text, "класс SceneMgr не найден"); });
}

TEST_P(GameReaders, RatingAndRanksFromTheNetCache) {
  // The unrelated entry comes first, so the lookups must skip it. Medal tuples are format, league,
  // star level, stars and legend rank, in the order compared below.
  world.set_net_cache({world.other_net_cache_entry(), world.rating_info(7012, 5980),
                       world.medal_info({{2, 5, 51, 3, 0}, {1, 4, 38, 1, 0}, {4, 6, 51, 0, 987}})});
  with_context([](GameContext& context) {
    auto rating = read_rating(context);
    ASSERT_TRUE(rating) << rating.error().text;
    ASSERT_TRUE(rating.value());
    EXPECT_EQ(rating.value()->solo, 7012);
    EXPECT_EQ(rating.value()->duo, 5980);
    auto ranks = read_ranks(context);
    ASSERT_TRUE(ranks) << ranks.error().text;
    ASSERT_TRUE(ranks.value());
    const auto& r = *ranks.value();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ((std::vector{r[0].format, r[0].league, r[0].star_level, r[0].stars, r[0].legend_rank}),
              (std::vector{2, 5, 51, 3, 0}));
    EXPECT_EQ((std::vector{r[2].format, r[2].legend_rank}), (std::vector{4, 987}));
  });
}

TEST_P(GameReaders, NetCacheThatIsNotThereYet) {
  struct Case {
    const char* what;
    std::function<void(GameWorld&)> build;
  };
  // Each case stops the path to the net cache at a different point. Every one must give no rating
  // and no ranks, not an error.
  const Case cases[] = {
      {"no services yet", [](GameWorld&) {}},
      {"a dynamic locator without its services",
       [](GameWorld& w) {
         // The dynamic locator has no m_serviceLocator set.
         w.game().put_u64(w.static_slot("Blizzard.T5.Services.ServiceManager", "s_dynamicServices"),
                          w.object("Blizzard.T5.Services.DynamicServiceLocator"));
       }},
      {"services without the net cache",
       [](GameWorld& w) {
         const Address locator = w.object("Blizzard.T5.Services.ServiceLocator");
         const Address info = w.object("Blizzard.T5.Services.ServiceInfo");
         w.set_ref(info, "<Service>k__BackingField", w.object("AchieveManager"));
         const Address empty = w.object("Blizzard.T5.Services.ServiceInfo");
         // One entry's ServiceInfo holds no service and the other holds an AchieveManager, so no
         // service is the net cache.
         w.set_ref(locator, "m_services", w.dictionary({{1, empty, empty}, {2, info, info}}));
         w.game().put_u64(w.static_slot("Blizzard.T5.Services.ServiceManager", "s_runtimeServices"), locator);
       }},
      {"a net cache without the entries", [](GameWorld& w) { w.set_net_cache({w.other_net_cache_entry()}); }},
  };
  for (const Case& c : cases) {
    GameWorld w;
    c.build(w);
    with_context(w, [&](GameContext& context) {
      auto rating = read_rating(context);
      ASSERT_TRUE(rating) << c.what << ": " << rating.error().text;
      EXPECT_FALSE(rating.value()) << c.what;
      auto ranks = read_ranks(context);
      ASSERT_TRUE(ranks) << c.what << ": " << ranks.error().text;
      EXPECT_FALSE(ranks.value()) << c.what;
    });
  }
}

TEST_P(GameReaders, NetCacheThroughTheDynamicLocatorAndOddMedals) {
  // The runtime services are not set: the locator is reached through the dynamic services.
  const Address net_cache = world.set_net_cache({world.medal_info({})});
  const Address locator =
      world.game().get_u64(world.static_slot("Blizzard.T5.Services.ServiceManager", "s_runtimeServices"));
  // The runtime locator is cleared and handed to a dynamic locator, so only the second route
  // reaches it.
  world.game().put_u64(world.static_slot("Blizzard.T5.Services.ServiceManager", "s_runtimeServices"), 0);
  const Address dynamic = world.object("Blizzard.T5.Services.DynamicServiceLocator");
  world.set_ref(dynamic, "m_serviceLocator", locator);
  world.game().put_u64(world.static_slot("Blizzard.T5.Services.ServiceManager", "s_dynamicServices"),
                       dynamic);
  with_context([&](GameContext& context) {
    auto entry = find_net_cache_entry(context, "NetCacheMedalInfo");
    ASSERT_TRUE(entry) << entry.error().text;
    // Found only through the dynamic route, since s_runtimeServices is now 0.
    EXPECT_TRUE(entry.value());
    auto ranks = read_ranks(context);
    ASSERT_TRUE(ranks) << ranks.error().text;
    ASSERT_TRUE(ranks.value());
    EXPECT_TRUE(ranks.value()->empty());
    EXPECT_EQ(find_net_cache_entry(context, "NetCache").value(), std::nullopt) << "the cache is no entry";
  });

  // The fixture's world keeps the changes above; the first value slot of m_netCache holds the
  // medal info.
  const Address medals = world.game().get_u64(world.field_at(net_cache, "m_netCache"));
  const Address medal_info = world.game().get_u64(world.game().get_u64(world.field_at(medals, "valueSlots")) +
                                                  world.layout().array_data);
  // With MedalData null, reading ranks fails with an error that names keySlots.
  world.set_ref(medal_info, "MedalData", 0);
  with_context([](GameContext& context) {
    EXPECT_EQ(read_ranks(context).error().text, "поле keySlots у пустого объекта");
  });

  // Without the service locator's assembly the net cache cannot be reached at all.
  const Address services = world.game().assembly_record(world.image("Blizzard.T5.ServiceLocator"));
  // Renaming the assembly leaves no way to the net cache. This is an error, unlike the missing
  // services above.
  world.game().put_u64(services + world.layout().assembly_name, world.game().put_string("Other"));
  with_context([](GameContext& context) {
    EXPECT_EQ(read_rating(context).error().text, "в домене нет сборки Blizzard.T5.ServiceLocator");
  });
}

TEST_P(GameReaders, Collection) {
  world.set_scene(3);
  // The 0 is a null list element and is skipped. Card specs are id, count and premium kind; kinds
  // 0 to 3 fill normal, golden, diamond and signature, as the rows show.
  world.set_collection(
      {world.card({"b_second", 2, 0}), 0, world.card({"B_upper", 1, 1}), world.card({"b_second", 1, 1}),
       world.card({"unowned", 0, 0}), world.card({"b_second", -3, 2}), world.card({"Ё_cyrillic", 1, 3}),
       world.card({"a_first", 1, 2})},
      {});
  with_context([](GameContext& context) {
    auto collection = read_collection(context);
    ASSERT_TRUE(collection) << collection.error().text;
    ASSERT_TRUE(collection.value());
    std::vector<std::string> rows;
    for (const CollectionEntry& e : *collection.value())
      rows.push_back(fmt::format("{} {} {} {} {}", e.card_id, e.normal, e.golden, e.diamond, e.signature));
    // Rows are in byte order of the ids: B before a, and the UTF-8 Ё after all ASCII. b_second
    // sums to 2 normal and 1 golden; its -3 diamond and the unowned card add nothing.
    EXPECT_EQ(rows, (std::vector<std::string>{"B_upper 0 1 0 0", "a_first 0 0 1 0", "b_second 2 1 0 0",
                                              "Ё_cyrillic 0 0 0 1"}));
  });
}

TEST_P(GameReaders, CollectionNotThereOrGarbage) {
  struct Case {
    const char* what;
    std::function<void(GameWorld&)> build;
    std::optional<std::size_t> entries;  // none: no collection
    std::string error;
  };
  // An empty card list means no collection yet. A list of unowned cards is different: it gives a
  // collection with zero entries.
  const Case cases[] = {
      {"no CollectionManager", [](GameWorld&) {}, std::nullopt, ""},
      {"no cards yet", [](GameWorld& w) { w.set_collection({}, {}); }, std::nullopt, ""},
      {"no cards owned",
       [](GameWorld& w) {
         w.set_collection({w.card({"A", 0, 0}), w.card({"B", 0, 1})}, {});
       },
       0, ""},
      {"a card without an id",
       [](GameWorld& w) {
         const Address card = w.card({"A", 1, 0});
         // The card's id string pointer is nulled, so that card is skipped while B still counts.
         w.set_ref(w.game().get_u64(w.field_at(card, "m_EntityDef")), "m_cardIdInternal", 0);
         w.set_collection({card, w.card({"B", 1, 0})}, {});
       },
       1, ""},
      {"an unknown premium kind",
       [](GameWorld& w) {
         // Kind 4 stops the whole read, though card A before it is fine.
         w.set_collection({w.card({"A", 1, 0}), w.card({"X_1", 1, 4})}, {});
       },
       std::nullopt, "неизвестный вид карты 4 у X_1"},
      {"a negative premium kind",
       [](GameWorld& w) {
         w.set_collection({w.card({"X_2", 1, -1})}, {});
       },
       std::nullopt, "неизвестный вид карты -1 у X_2"},
  };
  for (const Case& c : cases) {
    // Each case gets its own world. Error cases compare the text exactly, and the others compare
    // only presence and size.
    GameWorld w;
    c.build(w);
    with_context(w, [&](GameContext& context) {
      auto collection = read_collection(context);
      if (!c.error.empty()) {
        ASSERT_FALSE(collection) << c.what;
        EXPECT_EQ(collection.error().text, c.error) << c.what;
        return;
      }
      ASSERT_TRUE(collection) << c.what << ": " << collection.error().text;
      EXPECT_EQ(collection.value().has_value(), c.entries.has_value()) << c.what;
      if (c.entries && collection.value()) {
        EXPECT_EQ(collection.value()->size(), *c.entries) << c.what;
      }
    });
  }
}

TEST_P(GameReaders, Decks) {
  const Address not_constructed = world.deck({.id = 1, .name = "Таверна", .type = 7});
  // The deck of type 7 is absent from the expected rows.
  world.set_ref(not_constructed, "m_slots", 0x8000'0000'0000'0000);  // never read
  // A deck that isn't loaded is still listed, with contents_loaded false and no cards.
  const Address not_loaded = world.deck({.id = 3, .name = "Не загружена", .loaded = false});
  world.set_ref(not_loaded, "m_slots", 0x8000'0000'0000'0000);  // never read either
  const Address with_null_slot = world.deck(
      {.id = -5, .hero = "HERO_01", .slots = {{"CS2_029", {1, 1}}, {"ZERO", {0, 0, 0}}, {"EX1_001", {2}}}});
  const Address slots = world.game().get_u64(world.field_at(with_null_slot, "m_slots"));
  const Address items = world.game().get_u64(world.field_at(slots, "_items"));
  // Element 1 of _items, the "ZERO" slot, is nulled, so the reader must step over a null slot.
  world.game().put_u64(items + world.layout().array_data + 8, 0);  // the "ZERO" slot is gone
  world.set_scene(3);
  // 9007199254740993 is 2^53 + 1, beyond the integers a double holds exactly. Its row shows the id
  // kept as a whole 64-bit number.
  world.set_collection({world.card({"A", 1, 0})},
                       {world.deck({.id = 9'007'199'254'740'993, .name = "Big", .format = 1}), not_loaded,
                        not_constructed, world.deck({.id = 3, .name = "Second three"}), with_null_slot,
                        world.deck({.id = 7, .name = "Zero slot", .slots = {{"ZERO", {0}}, {"ONE", {1}}}})});
  with_context([](GameContext& context) {
    auto decks = read_decks(context);
    ASSERT_TRUE(decks) << decks.error().text;
    ASSERT_TRUE(decks.value());
    std::vector<std::string> rows;
    for (const Deck& d : *decks.value()) {
      std::string cards;
      for (const DeckCard& card : d.cards) cards += fmt::format(" {}x{}", card.card_id, card.count);
      rows.push_back(fmt::format("{} '{}' {} {} {}{}", d.id, d.name, d.hero.value_or("-"), d.format,
                                 d.contents_loaded, cards));
    }
    // Rows are in id order, with the two id 3 decks in list order. Format is 2 where none was
    // given. CS2_029's count list {1, 1} sums to 2, and a slot whose counts sum to zero adds no
    // card.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "-5 '' HERO_01 2 true CS2_029x2 EX1_001x2",
                        "3 'Не загружена' - 2 false",
                        "3 'Second three' - 2 true",
                        "7 'Zero slot' - 2 true ONEx1",
                        "9007199254740993 'Big' - 1 true",
                    }));
  });
}

TEST_P(GameReaders, DecksNotThere) {
  // Without a CollectionManager there are no decks. An empty deck list is present but empty,
  // unlike an empty card list.
  with_context([](GameContext& context) { EXPECT_FALSE(read_decks(context).value()); });
  world.set_collection({}, {});
  with_context([](GameContext& context) {
    auto decks = read_decks(context);
    ASSERT_TRUE(decks) << decks.error().text;
    ASSERT_TRUE(decks.value());
    EXPECT_TRUE(decks.value()->empty());
  });
}

TEST_P(GameReaders, Account) {
  struct Case {
    const char* what;
    std::function<void(GameWorld&)> build;
    std::optional<std::string> account;  // "bnet game battletag", none: no account
  };
  // Printed as high/low in decimal: 0x0200'0000'0000'0001 is 144115188075855873 and ~0ull is
  // 18446744073709551615.
  const EntityId bnet{0x0200'0000'0000'0001, 98765};
  const EntityId game{0x0200'0000'5742'0002, ~0ull};
  const Case cases[] = {
      {"no BnetPresenceMgr", [](GameWorld&) {}, std::nullopt},
      {"no Battle.net account id yet",
       [&](GameWorld& w) { w.set_presence(std::nullopt, game, std::nullopt); }, std::nullopt},
      {"everything",
       [&](GameWorld& w) {
         w.set_presence(bnet, game, BattleTagSpec{"Вантрел", "2468"});
       },
       "144115188075855873/98765 144115189539799042/18446744073709551615 Вантрел#2468"},
      {"no game account, no player", [&](GameWorld& w) { w.set_presence(bnet, std::nullopt, std::nullopt); },
       "144115188075855873/98765 - -"},
      {"an empty tag name",
       [&](GameWorld& w) {
         // A battle tag shows only with a non-empty name and a number present. An empty number
         // still shows as Name#.
         w.set_presence(bnet, game, BattleTagSpec{"", "1"});
       },
       "144115188075855873/98765 144115189539799042/18446744073709551615 -"},
      {"an empty tag number",
       [&](GameWorld& w) {
         w.set_presence(bnet, game, BattleTagSpec{"Name", ""});
       },
       "144115188075855873/98765 144115189539799042/18446744073709551615 Name#"},
      {"no tag number",
       [&](GameWorld& w) {
         w.set_presence(bnet, game, BattleTagSpec{"Name", std::nullopt});
       },
       "144115188075855873/98765 144115189539799042/18446744073709551615 -"},
      {"a player without an account",
       [&](GameWorld& w) {
         const Address presence = w.set_presence(bnet, game, BattleTagSpec{"Name", "1"});
         // Nulling m_account on m_myPlayer drops the tag while both ids stay.
         w.set_ref(w.game().get_u64(w.field_at(presence, "m_myPlayer")), "m_account", 0);
       },
       "144115188075855873/98765 144115189539799042/18446744073709551615 -"},
  };
  for (const Case& c : cases) {
    GameWorld w;
    c.build(w);
    with_context(w, [&](GameContext& context) {
      auto account = read_account(context);
      ASSERT_TRUE(account) << c.what << ": " << account.error().text;
      std::optional<std::string> shown;
      if (const auto& a = account.value()) {
        shown = fmt::format("{}/{} {} {}", a->bnet.high, a->bnet.low,
                            a->game ? fmt::format("{}/{}", a->game->high, a->game->low) : "-",
                            a->battletag.value_or("-"));
      }
      EXPECT_EQ(shown, c.account) << c.what;
    });
  }
}

TEST_P(GameReaders, Lobby) {
  struct Case {
    const char* what;
    std::function<void(GameWorld&)> build;
    std::optional<std::string> lobby;  // players, then races; none: no lobby
  };
  // The second player has nothing set and prints as an empty name, with - for hero and game.
  const auto players = [](GameWorld& w) {
    return std::vector<Address>{
        w.player({"Первый", "TB_BaconShop_HERO_56", EntityId{1, 2}}),
        w.player({std::nullopt, std::nullopt, std::nullopt}),
    };
  };
  // A lobby shows only in scene 4 with a GameState holding players or races. Scene 3, no SceneMgr,
  // no GameState or an empty one all give none.
  const Case cases[] = {
      {"a game in progress",
       [&](GameWorld& w) {
         w.set_scene(4);
         w.set_game_state(players(w), {17, 14, 20});
       },
       "Первый/TB_BaconShop_HERO_56/1:2 /-/- | 17 14 20"},
      {"no players yet, but tribes",
       [](GameWorld& w) {
         w.set_scene(4);
         // Races without players still make a lobby, with an empty player part.
         w.set_game_state({}, {43});
       },
       " | 43"},
      {"nothing yet",
       [](GameWorld& w) {
         w.set_scene(4);
         w.set_game_state({}, {});
       },
       std::nullopt},
      {"no GameState", [](GameWorld& w) { w.set_scene(4); }, std::nullopt},
      {"at the hub",
       [&](GameWorld& w) {
         w.set_scene(3);
         w.set_game_state(players(w), {17});
       },
       std::nullopt},
      {"no SceneMgr", [&](GameWorld& w) { w.set_game_state(players(w), {17}); }, std::nullopt},
  };
  for (const Case& c : cases) {
    GameWorld w;
    c.build(w);
    with_context(w, [&](GameContext& context) {
      auto lobby = read_lobby(context);
      ASSERT_TRUE(lobby) << c.what << ": " << lobby.error().text;
      std::optional<std::string> shown;
      if (const auto& l = lobby.value()) {
        std::vector<std::string> parts;
        for (const LobbyPlayer& p : l->players)
          parts.push_back(fmt::format("{}/{}/{}", p.name, p.hero.value_or("-"),
                                      p.game ? fmt::format("{}:{}", p.game->high, p.game->low) : "-"));
        shown = fmt::format("{} | {}", fmt::join(parts, " "), fmt::join(l->races, " "));
      }
      EXPECT_EQ(shown, c.lobby) << c.what;
    });
  }
}

TEST_P(GameReaders, HoveredHero) {
  struct Case {
    const char* what;
    std::function<void(GameWorld&)> build;
    std::optional<std::string> hero;
  };
  // Each case breaks the hovered-tile path at a different link. All but the last answer no hero
  // without an error.
  const Case cases[] = {
      {"no manager", [](GameWorld&) {}, std::nullopt},
      {"nothing hovered", [](GameWorld& w) { w.set_leaderboard(std::nullopt); }, std::nullopt},
      {"a tile without a hero",
       [](GameWorld& w) {
         const Address manager = w.set_leaderboard("X");
         w.set_ref(w.game().get_u64(w.field_at(manager, "m_currentlyMousedOverTile")), "m_playerHeroEntity",
                   0);
       },
       std::nullopt},
      {"a hero without a card id",
       [](GameWorld& w) {
         const Address manager = w.set_leaderboard("X");
         const Address tile = w.game().get_u64(w.field_at(manager, "m_currentlyMousedOverTile"));
         w.set_ref(w.game().get_u64(w.field_at(tile, "m_playerHeroEntity")), "m_cardIdInternal", 0);
       },
       std::nullopt},
      {"a hovered hero", [](GameWorld& w) { w.set_leaderboard("BG20_HERO_280"); }, "BG20_HERO_280"},
  };
  for (const Case& c : cases) {
    GameWorld w;
    c.build(w);
    with_context(w, [&](GameContext& context) {
      // This reader takes the view and the class address, not the whole context.
      auto hero = read_hovered_hero(context.view, w.klass("PlayerLeaderboardManager"));
      ASSERT_TRUE(hero) << c.what << ": " << hero.error().text;
      EXPECT_EQ(hero.value(), c.hero) << c.what;
    });
  }
}

// The error of a reader's result, empty when it gave a value.
template <class T>
std::string error_of(const Result<T>& result) {
  // Lets each garbage case compare one string, which is empty when the read succeeded.
  return result ? std::string() : result.error().text;
}

// Garbage anywhere on a reader's path stops the whole read with the error that met it.
TEST_P(GameReaders, GarbageStopsTheReader) {
  struct Case {
    const char* what;
    std::function<std::string(GameWorld&)> corrupt;  // returns the error to expect
    std::function<std::string(GameContext&)> read;
  };
  // follow reads the pointer in a named field, singleton reads the class's static s_instance, and
  // element reads the i-th eight-byte slot of an array.
  const auto follow = [](GameWorld& w, Address object, std::string_view field) {
    return w.game().get_u64(w.field_at(object, field));
  };
  const auto singleton = [](GameWorld& w, std::string_view name) {
    return w.game().get_u64(w.static_slot(name, "s_instance"));
  };
  const auto element = [](GameWorld& w, Address array, std::size_t i) {
    return w.game().get_u64(array + w.layout().array_data + 8 * i);
  };
  const Case cases[] = {
      {"a deck slot whose count list is longer than its array",
       [&](GameWorld& w) {
         const Address decks = follow(w, singleton(w, "CollectionManager"), "m_decks");
         const Address deck = element(w, follow(w, decks, "valueSlots"), 0);
         const Address slot = element(w, follow(w, follow(w, deck, "m_slots"), "_items"), 0);
         // The first slot of the first deck gets a count list _size of 9 over an array of 2.
         w.set_i32(follow(w, slot, "m_count"), "_size", 9);
         return std::string("у списка _size 9 при массиве 2");
       },
       [](GameContext& c) { return error_of(read_decks(c)); }},
      {"a card id of garbage length",
       [&](GameWorld& w) {
         // Element 1 of the card list; its id string's length word is set to 5000.
         const Address card = element(
             w, follow(w, follow(w, singleton(w, "CollectionManager"), "m_collectibleCards"), "_items"), 1);
         const Address id = follow(w, follow(w, card, "m_EntityDef"), "m_cardIdInternal");
         w.game().put_u32(id + w.layout().string_length, 5000);
         return fmt::format("длина строки 5000 по {} — мусор", hex(id));
       },
       [](GameContext& c) { return error_of(read_collection(c)); }},
      {"a tribe list with a negative size",
       [&](GameWorld& w) {
         // A size of -1 is refused with the same kind of error as an oversized one.
         w.set_i32(follow(w, singleton(w, "GameState"), "m_availableRacesInBattlegroundsExcludingAmalgam"),
                   "_size", -1);
         return std::string("у списка _size -1 при массиве 3");
       },
       [](GameContext& c) { return error_of(read_lobby(c)); }},
      {"a broken battle tag",
       [&](GameWorld& w) {
         const Address account =
             follow(w, follow(w, singleton(w, "BnetPresenceMgr"), "m_myPlayer"), "m_account");
         const Address name = follow(w, follow(w, account, "m_battleTag"), "m_name");
         // 0xDC00 is a UTF-16 low surrogate with no high surrogate before it, so the name can't be
         // decoded. The error gives the address of the characters.
         w.game().put_u16(name + w.layout().string_chars, 0xDC00);
         return fmt::format("строка UTF-16 по {} битая", hex(name + w.layout().string_chars));
       },
       [](GameContext& c) { return error_of(read_account(c)); }},
      {"a net cache map touching more slots than it has",
       [&](GameWorld& w) {
         const Address locator =
             w.game().get_u64(w.static_slot("Blizzard.T5.Services.ServiceManager", "s_runtimeServices"));
         const Address entries = follow(w, follow(w, locator, "m_services"), "_entries");
         // Entries lie 24 bytes apart. The eight bytes at offset 16 of the entry at index 2 are
         // taken as the ServiceInfo whose service holds m_netCache, and its touchedSlots is raised
         // past the 5 slots.
         const Address info = w.game().get_u64(entries + w.layout().array_data + 2 * 24 + 16);
         w.set_i32(follow(w, follow(w, info, "<Service>k__BackingField"), "m_netCache"), "touchedSlots", 99);
         return std::string("у Map touchedSlots 99 при массиве 5");
       },
       [](GameContext& c) { return error_of(read_rating(c)); }},
      {"a service dictionary counting more entries than it has",
       [&](GameWorld& w) {
         const Address locator =
             w.game().get_u64(w.static_slot("Blizzard.T5.Services.ServiceManager", "s_runtimeServices"));
         // The dictionary claims 1000 entries over an array of 5, met by read_ranks on its way to
         // the net cache.
         w.set_i32(follow(w, locator, "m_services"), "_count", 1000);
         return std::string("у Dictionary _count 1000 при массиве 5");
       },
       [](GameContext& c) { return error_of(read_ranks(c)); }},
      {"a garbage hovered tile",
       [&](GameWorld& w) {
         const Address manager = singleton(w, "PlayerLeaderboardManager");
         // The error gives the address of the field holding the bad pointer, not the pointer's
         // value alone.
         w.set_ref(manager, "m_currentlyMousedOverTile", 0xDEAD'0000'0000'0000);
         return fmt::format("мусорный указатель 0xDEAD000000000000 по {}",
                            hex(w.field_at(manager, "m_currentlyMousedOverTile")));
       },
       [](GameContext& c) {
         return error_of(read_hovered_hero(c.view, class_lookup(c, "PlayerLeaderboardManager").value()));
       }},
      {"a SceneMgr without a vtable",
       [&](GameWorld& w) {
         const Address scene = singleton(w, "SceneMgr");
         // Zeroing the object's first eight bytes is what the reader reports as a missing vtable.
         w.game().put_u64(scene, 0);
         return fmt::format("у объекта {} нет vtable", hex(scene));
       },
       [](GameContext& c) { return error_of(read_scene(c)); }},
  };
  for (const Case& c : cases) {
    GameWorld w;
    // Every case starts from the same populated world, in scene 4 with one player and three races,
    // so each reader's path exists before it is broken.
    w.populate_hub();
    w.set_scene(4);
    w.set_game_state({w.player({"Ann", "X", std::nullopt})}, {17, 14, 20});
    // Corrupting before with_context means the memory is built from the broken world. The expected
    // text uses addresses read at that point.
    const std::string expected = c.corrupt(w);
    with_context(w, [&](GameContext& context) { EXPECT_EQ(c.read(context), expected) << c.what; });
  }
}

}  // namespace
}  // namespace vantrel::memory
