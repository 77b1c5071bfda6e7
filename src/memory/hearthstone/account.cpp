/*
 * Reads the signed-in account from the presence manager singleton by following pointer fields. The
 * account ids are read first, then the battle tag through the player, account and tag objects. The
 * bnet id alone decides whether there is a result; the game id and battle tag may be missing
 * within it.
 */
#include "memory/hearthstone/account.h"

#include <fmt/format.h>

#include "memory/hearthstone/singleton.h"
#include "memory/managed/object_fields.h"
#include "memory/try.h"

namespace vantrel::memory {

namespace {

// "Name#1234" from the player's account; nullopt wherever the chain is null or the name is empty.
Result<std::optional<std::string>> read_battletag(MonoView& view, Address presence) {
  VANTREL_TRY(player, pointer_field(view, presence, "m_myPlayer"));
  // A null pointer at any link means the tag is not known yet; this gives nullopt, not an error.
  if (player == 0) return std::optional<std::string>{};
  VANTREL_TRY(account, pointer_field(view, player, "m_account"));
  if (account == 0) return std::optional<std::string>{};
  VANTREL_TRY(tag, pointer_field(view, account, "m_battleTag"));
  if (tag == 0) return std::optional<std::string>{};
  VANTREL_TRY(name, string_field(view, tag, "m_name"));
  VANTREL_TRY(number, string_field(view, tag, "m_number"));
  // Both string parts must be present and the name non-empty; an empty number is still accepted
  // and gives "Name#".
  if (!name || !number || name->empty()) return std::optional<std::string>{};
  return std::optional<std::string>(fmt::format("{}#{}", *name, *number));
}

}  // namespace

Result<std::optional<Account>> read_account(GameContext& context) {
  MonoView& view = context.view;
  VANTREL_TRY(presence, game_singleton(context, "BnetPresenceMgr"));
  // Without the singleton there is no account yet.
  if (presence == 0) return std::optional<Account>{};
  VANTREL_TRY(bnet_holder, pointer_field(view, presence, "m_myBattleNetAccountId"));
  VANTREL_TRY(bnet, read_entity_id(view, bnet_holder));
  // Without a bnet id there is no result; the game id read next may still be nullopt inside the
  // record.
  if (!bnet) return std::optional<Account>{};
  VANTREL_TRY(game_holder, pointer_field(view, presence, "m_myGameAccountId"));
  VANTREL_TRY(game, read_entity_id(view, game_holder));
  VANTREL_TRY(battletag, read_battletag(view, presence));
  return std::optional<Account>(Account{*bnet, game, std::move(battletag)});
}

}  // namespace vantrel::memory
