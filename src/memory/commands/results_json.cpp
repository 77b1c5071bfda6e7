/*
 * Converts the game records into ordered JSON objects with a fixed key order per record type.
 * Optional fields become JSON null. Each 64-bit identifier is split into its high and low halves,
 * and each half is sent as decimal text. Lists become JSON arrays in the order of the input
 * vectors.
 */
#include "memory/commands/results_json.h"

#include <string>

namespace vantrel::memory {

namespace {

template <class T>
OrderedJson or_null(const std::optional<T>& value) {
  // A present value is converted with its own JSON conversion; nullopt gives null.
  return value ? OrderedJson(*value) : OrderedJson(nullptr);
}

// 64-bit identifiers travel as decimal text: a JSON number in the documents would lose digits.
OrderedJson id_text(std::uint64_t value) {
  // For example, 18446744073709551615 becomes the string "18446744073709551615", with all digits
  // kept.
  return std::to_string(value);
}
// The member pointer picks which half to print, so one helper serves both the Hi and Lo keys. A
// missing id makes both keys null, and an id with high 5 and low 7 gives "5" and "7".
OrderedJson id_text(const std::optional<EntityId>& id, std::uint64_t EntityId::*half) {
  return id ? id_text((*id).*half) : OrderedJson(nullptr);
}

}  // namespace

OrderedJson covers_json(const Covers& covers) {
  return {{"guide", covers.guide}, {"gameMenu", covers.game_menu}, {"options", covers.options}};
}

OrderedJson lobby_json(const Lobby& lobby) {
  OrderedJson players = OrderedJson::array();
  // Players keep the input order; a player without a hero gets a null "hero".
  for (const LobbyPlayer& player : lobby.players) {
    players.push_back({{"name", player.name},
                       {"gameHi", id_text(player.game, &EntityId::high)},
                       {"gameLo", id_text(player.game, &EntityId::low)},
                       {"hero", or_null(player.hero)}});
  }
  return {{"players", std::move(players)}, {"races", lobby.races}};
}

OrderedJson decks_json(const std::vector<Deck>& decks) {
  OrderedJson list = OrderedJson::array();
  for (const Deck& deck : decks) {
    // Each deck's card list is built first and then moved into the deck object, so the nested
    // array is not copied.
    OrderedJson cards = OrderedJson::array();
    for (const DeckCard& card : deck.cards)
      cards.push_back({{"cardId", card.card_id}, {"count", card.count}});
    list.push_back({{"id", deck.id},
                    {"name", deck.name},
                    {"hero", or_null(deck.hero)},
                    {"format", deck.format},
                    {"contentsLoaded", deck.contents_loaded},
                    {"cards", std::move(cards)}});
  }
  return list;
}

OrderedJson collection_json(const std::vector<CollectionEntry>& collection) {
  OrderedJson list = OrderedJson::array();
  for (const CollectionEntry& entry : collection) {
    // Each card id carries its four counts side by side.
    list.push_back({{"cardId", entry.card_id},
                    {"normal", entry.normal},
                    {"golden", entry.golden},
                    {"diamond", entry.diamond},
                    {"signature", entry.signature}});
  }
  return list;
}

OrderedJson ranks_json(const std::vector<RankEntry>& ranks) {
  OrderedJson list = OrderedJson::array();
  for (const RankEntry& rank : ranks) {
    list.push_back({{"format", rank.format},
                    {"league", rank.league},
                    {"starLevel", rank.star_level},
                    {"stars", rank.stars},
                    {"legendRank", rank.legend_rank}});
  }
  return list;
}

OrderedJson rating_json(const Scene& scene, const std::optional<Rating>& rating) {
  // "scene" is always present; "solo" and "duo" are both null together when no rating is given.
  return {{"scene", scene.mode},
          {"solo", rating ? OrderedJson(rating->solo) : OrderedJson(nullptr)},
          {"duo", rating ? OrderedJson(rating->duo) : OrderedJson(nullptr)}};
}

OrderedJson account_json(const Account& account) {
  // The bnet id is not optional here, so its halves are always text, while the game halves and
  // battletag may be null.
  return {{"bnetHi", id_text(account.bnet.high)},
          {"bnetLo", id_text(account.bnet.low)},
          {"gameHi", id_text(account.game, &EntityId::high)},
          {"gameLo", id_text(account.game, &EntityId::low)},
          {"battletag", or_null(account.battletag)}};
}

}  // namespace vantrel::memory
