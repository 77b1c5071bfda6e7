// A stand-in for the running game for end-to-end tests: holds a synthetic game in its own memory, with
// the module files written to a game folder, and waits. Start it with argv[0] set to
// "<folder>/Hearthstone.exe" so that it is found as the game.
//
//   vantrel_memory_game_host <folder> <stage>
//     stage: starting (no Mono yet), loading (no Assembly-CSharp yet), hub (every reader has data),
//            unknown-build (a Mono build the reader does not know), demo (the hub with the account, the
//            eight-player lobby of the recorded Battlegrounds game the demo plays, a leaderboard tile per
//            player and no tile under the pointer)
//   Commands on standard input, each answered "ok": "mode <n>" sets SceneMgr's mode.
//
//   vantrel_memory_game_host --image <file> <stage>
//     writes the game's anonymous memory to a file for the Wine stand-in game (tools/wine-game), which
//     maps it at its addresses: the root domain, the address of SceneMgr's mode (0: none), the number of
//     regions, then per region its base, its size and its bytes, then the addresses of the demo's solo and
//     duo ratings (0: none) that the stand-in's "rating" command changes, then the leaderboard's hovered
//     tile slot (0: none), the number of tiles and per tile its address, the length of its hero's card id
//     and the id's bytes, which the stand-in's "hover" command points the slot at (little-endian 64-bit
//     numbers).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "support/game_world.h"
#include "support/image_host.h"

namespace {

using vantrel::memory::EntityId;
using vantrel::memory::testing::BattleTagSpec;
using vantrel::memory::testing::GameWorld;
using vantrel::memory::testing::PlayerSpec;

// The demo's Battlegrounds ratings, which the stand-in game changes after the recorded game.
vantrel::memory::Address demo_rating = 0;

// The demo's leaderboard: the slot of the tile under the pointer, and each player's tile by hero.
struct DemoTile {
  std::string hero;
  vantrel::memory::Address tile = 0;
};
vantrel::memory::Address demo_hover_slot = 0;
std::vector<DemoTile> demo_tiles;

// The lobby of the demo's recorded game: the user (its hero first) and seven others.
void populate_demo(GameWorld& world) {
  world.populate_hub();
  demo_rating = world.rating_info(6543, 4321);
  world.set_net_cache({world.other_net_cache_entry(), demo_rating,
                       world.medal_info({{2, 5, 51, 3, 0}, {1, 1, 10, 2, 0}, {4, 6, 51, 0, 1234}})});
  world.set_presence(EntityId{0x0200'0000'0000'0001, 987'654'321},
                     EntityId{0x0200'0001'5754'4347, 32'147'009}, BattleTagSpec{"Laserhog", "1417"});
  const std::pair<const char*, const char*> lobby[] = {
      {"Laserhog", "TB_BaconShop_HERO_49"}, {"Ирбис", "TB_BaconShop_HERO_60"},
      {"Сова", "TB_BaconShop_HERO_02"},     {"Northwind", "TB_BaconShop_HERO_18"},
      {"Кедр", "TB_BaconShop_HERO_94"},     {"Tidecaller", "TB_BaconShop_HERO_62"},
      {"Вереск", "TB_BaconShop_HERO_57"},   {"Ember", "TB_BaconShop_HERO_56"}};
  std::vector<vantrel::memory::Address> players;
  std::uint64_t low = 32'147'009;
  for (const auto& [name, hero] : lobby)
    players.push_back(world.player({name, hero, EntityId{0x0200'0001'5754'4347, low++}}));
  world.set_game_state(players, {17, 14, 20, 18, 15});
  const auto manager = world.set_leaderboard(std::nullopt);
  demo_hover_slot = world.field_at(manager, "m_currentlyMousedOverTile");
  for (const auto& player : lobby) {
    const std::string hero = player.second;
    const auto entity = world.object("Entity");
    world.set_ref(entity, "m_cardIdInternal", world.string(hero));
    const auto tile = world.object("PlayerLeaderboardCard");
    world.set_ref(tile, "m_playerHeroEntity", entity);
    demo_tiles.push_back({hero, tile});
  }
  world.set_menus(false, false, false);
}

GameWorld build(const std::string& stage) {
  if (stage == "starting") return GameWorld({.mono = {.mono_file_name = "mono-2.0-sgen.dll"}});
  if (stage == "loading") return GameWorld({.game_assembly = false});
  GameWorld world(stage == "unknown-build" ? GameWorld::Options{.mono = {.size_of_image = 0xA43000}}
                                           : GameWorld::Options{});
  if (stage == "demo") {
    populate_demo(world);
    return world;
  }
  world.populate_hub();
  world.set_game_state({world.player({"Первый", "TB_BaconShop_HERO_56", EntityId{0x0200000000000001, 42}}),
                        world.player({"Второй", std::nullopt, std::nullopt})},
                       {17, 14, 20});
  return world;
}

// SceneMgr's mode field, in a game at the hub; 0 otherwise.
vantrel::memory::Address scene_mode_address(GameWorld& world, const std::string& stage) {
  if (stage != "hub" && stage != "demo") return 0;
  const auto slot = world.static_slot("SceneMgr", "s_instance");
  return world.field_at(world.game().get_u64(slot), "m_mode");
}

int write_image(const char* path, const std::string& stage) {
  GameWorld world = build(stage);
  std::vector<const vantrel::memory::testing::HostedRegion*> anonymous;
  for (const auto& hosted : world.game().regions())
    if (hosted.file_name.empty()) anonymous.push_back(&hosted);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const auto put = [&out](std::uint64_t value) {
    for (int i = 0; i < 8; ++i) out.put(static_cast<char>(value >> (8 * i)));
  };
  put(world.game().root_domain());
  put(scene_mode_address(world, stage));
  put(anonymous.size());
  for (const auto* hosted : anonymous) {
    put(hosted->region.base);
    put(hosted->region.bytes.size());
    out.write(reinterpret_cast<const char*>(hosted->region.bytes.data()),
              static_cast<std::streamsize>(hosted->region.bytes.size()));
  }
  const bool rated = stage == "demo" && demo_rating != 0;
  put(rated ? world.field_at(demo_rating, "<Rating>k__BackingField") : 0);
  put(rated ? world.field_at(demo_rating, "<DuosRating>k__BackingField") : 0);
  put(demo_hover_slot);
  put(demo_tiles.size());
  for (const auto& tile : demo_tiles) {
    put(tile.tile);
    put(tile.hero.size());
    out.write(tile.hero.data(), static_cast<std::streamsize>(tile.hero.size()));
  }
  out.close();
  if (out) return 0;
  std::fprintf(stderr, "cannot write %s\n", path);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--image") return write_image(argv[2], argv[3]);
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s [--image <file>|<folder>] <starting|loading|hub|unknown-build|demo>\n",
                 argv[0]);
    return 2;
  }
  const std::string stage = argv[2];
  GameWorld world = build(stage);
  if (const std::string failure =
          vantrel::memory::testing::host_regions_here(world.game().regions(), argv[1]);
      !failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 1;
  }
  // SceneMgr's mode, in the memory just mapped (the heap is a writable copy).
  auto* mode = reinterpret_cast<std::int32_t*>(scene_mode_address(world, stage));
  std::cout << "ready" << std::endl;
  for (std::string line; std::getline(std::cin, line);) {
    if (line.starts_with("mode ") && mode != nullptr) *mode = std::stoi(line.substr(5));
    std::cout << "ok" << std::endl;
  }
  return 0;
}
