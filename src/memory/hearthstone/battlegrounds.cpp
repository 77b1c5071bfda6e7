/*
 * Reads battlegrounds data from game objects. The lobby's players and available races are read
 * only while the scene manager's mode equals kGameplayMode. The hovered leaderboard hero is read
 * through a class address the caller supplies. A null link at any step gives nullopt rather than
 * an error.
 */
#include "memory/hearthstone/battlegrounds.h"

#include "memory/hearthstone/singleton.h"
#include "memory/managed/collections.h"
#include "memory/managed/object_fields.h"
#include "memory/mono/fields.h"
#include "memory/try.h"

namespace vantrel::memory {

namespace {
// read_lobby requires this value in SceneMgr's m_mode; any other mode gives nullopt.
constexpr std::int32_t kGameplayMode = 4;
}

Result<std::optional<Lobby>> read_lobby(GameContext& context) {
  MonoView& view = context.view;
  VANTREL_TRY(scene_mgr, game_singleton(context, "SceneMgr"));
  if (scene_mgr == 0) return std::optional<Lobby>{};
  VANTREL_TRY(mode, i32_field(view, scene_mgr, "m_mode"));
  if (mode != kGameplayMode) return std::optional<Lobby>{};
  VANTREL_TRY(game_state, game_singleton(context, "GameState"));
  if (game_state == 0) return std::optional<Lobby>{};

  Lobby lobby;
  VANTREL_TRY(player_map, pointer_field(view, game_state, "m_playerInfoMap"));
  VANTREL_TRY(players, read_map_values(view, player_map));
  // Players are taken in the order read_map_values returns them; any failed field read fails the
  // whole lobby.
  for (const Address player : players) {
    VANTREL_TRY(account_id, pointer_field(view, player, "m_gameAccountId"));
    VANTREL_TRY(game, read_entity_id(view, account_id));
    VANTREL_TRY(hero_entity, pointer_field(view, player, "m_playerHero"));
    VANTREL_TRY(name, string_field(view, player, "m_name"));
    std::optional<std::string> hero;
    // A player with no hero entity gets a null hero, and a present entity may still yield nullopt
    // from its card id field.
    if (hero_entity != 0) {
      VANTREL_TRY(card_id, string_field(view, hero_entity, "m_cardIdInternal"));
      hero = std::move(card_id);
    }
    // A missing name becomes an empty string, so the player is still listed.
    lobby.players.push_back(LobbyPlayer{name.value_or(""), game, std::move(hero)});
  }
  VANTREL_TRY(races_list, pointer_field(view, game_state, "m_availableRacesInBattlegroundsExcludingAmalgam"));
  VANTREL_TRY(races, read_list_i32s(view, races_list));
  lobby.races = std::move(races);
  // Only a lobby with no players and no races gives nullopt; players without races, or races
  // without players, still return a lobby.
  if (lobby.players.empty() && lobby.races.empty()) return std::optional<Lobby>{};
  return std::optional<Lobby>(std::move(lobby));
}

Result<std::optional<std::string>> read_hovered_hero(MonoView& view, Address leaderboard_class) {
  // The manager is the class's static s_instance; a null manager, tile or hero gives nullopt.
  VANTREL_TRY(manager, read_static_pointer(view, leaderboard_class, "s_instance"));
  if (manager == 0) return std::optional<std::string>{};
  VANTREL_TRY(tile, pointer_field(view, manager, "m_currentlyMousedOverTile"));
  if (tile == 0) return std::optional<std::string>{};
  VANTREL_TRY(hero, pointer_field(view, tile, "m_playerHeroEntity"));
  if (hero == 0) return std::optional<std::string>{};
  // The card id string may itself be nullopt, and that passes straight to the caller.
  return string_field(view, hero, "m_cardIdInternal");
}

}  // namespace vantrel::memory
