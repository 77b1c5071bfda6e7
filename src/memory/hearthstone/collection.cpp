/*
 * Reads the player's owned cards and constructed decks from the game's CollectionManager singleton
 * by following managed references through field-name lookups. read_collection walks the
 * collectible-card list and adds each card's owned count into a four-slot premium array keyed by
 * card id, so several card objects with one id merge into one entry. read_decks walks the deck map
 * and keeps only type-1 decks. For decks whose contents are loaded, it also sums each slot's count
 * list through read_deck_cards. Any failed read aborts the whole call with that error, and a
 * missing singleton gives nullopt.
 */
#include "memory/hearthstone/collection.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <map>
#include <numeric>

#include "memory/hearthstone/singleton.h"
#include "memory/managed/collections.h"
#include "memory/managed/object_fields.h"
#include "memory/try.h"

namespace vantrel::memory {

namespace {

constexpr std::int32_t kConstructedDeck = 1;

// Premium kinds: normal, golden, diamond, signature.
using PremiumCounts = std::array<std::int64_t, 4>;

// Builds the card list of one deck from its m_slots list. Null slots are skipped, and each slot's
// count list is summed in 64 bits (counts {1, 1} give 2). A slot is kept only when that sum is
// positive and it has a card id. Slots sharing an id stay as separate entries, in slot order.
Result<std::vector<DeckCard>> read_deck_cards(MonoView& view, Address deck) {
  VANTREL_TRY(slots_list, pointer_field(view, deck, "m_slots"));
  VANTREL_TRY(slots, read_list_references(view, slots_list));
  std::vector<DeckCard> cards;
  for (const Address slot : slots) {
    if (slot == 0) continue;
    VANTREL_TRY(counts_list, pointer_field(view, slot, "m_count"));
    VANTREL_TRY(counts, read_list_i32s(view, counts_list));
    const std::int64_t sum = std::accumulate(counts.begin(), counts.end(), std::int64_t{0});
    VANTREL_TRY(card_id, string_field(view, slot, "m_cardId"));
    if (sum > 0 && card_id) cards.push_back(DeckCard{std::move(*card_id), sum});
  }
  return cards;
}

}  // namespace

Result<std::optional<std::vector<CollectionEntry>>> read_collection(GameContext& context) {
  MonoView& view = context.view;
  VANTREL_TRY(manager, game_singleton(context, "CollectionManager"));
  // A missing singleton means the collection is not loaded yet, so this returns nullopt rather
  // than an empty collection.
  if (manager == 0) return std::optional<std::vector<CollectionEntry>>{};
  VANTREL_TRY(cards_list, pointer_field(view, manager, "m_collectibleCards"));
  VANTREL_TRY(cards, read_list_references(view, cards_list));
  if (cards.empty()) return std::optional<std::vector<CollectionEntry>>{};

  // std::map orders keys by std::string comparison, which gives the byte-wise ascending result
  // order, and merges card objects that share an id.
  std::map<std::string, PremiumCounts> owned_by_id;
  for (const Address card : cards) {
    if (card == 0) continue;
    VANTREL_TRY(owned, i32_field(view, card, "<OwnedCount>k__BackingField"));
    // Cards with a zero or negative owned count add nothing and never create an entry.
    if (owned < 1) continue;
    VANTREL_TRY(entity_def, pointer_field(view, card, "m_EntityDef"));
    VANTREL_TRY(card_id, string_field(view, entity_def, "m_cardIdInternal"));
    if (!card_id) continue;
    // The entry is created before the premium kind is checked. An out-of-range kind fails the
    // whole call, so such a half-made entry is never returned.
    PremiumCounts& counts = owned_by_id[*card_id];
    VANTREL_TRY(premium, i32_field(view, card, "m_PremiumType"));
    // Only kinds 0 to 3 (normal, golden, diamond, signature) are accepted; any other value is an
    // error naming the card, not a skipped card.
    if (premium < 0 || premium >= static_cast<std::int32_t>(counts.size()))
      return Error{fmt::format("неизвестный вид карты {} у {}", premium, *card_id)};
    counts[static_cast<std::size_t>(premium)] += owned;
  }

  std::vector<CollectionEntry> collection;
  collection.reserve(owned_by_id.size());
  for (auto& [card_id, counts] : owned_by_id)
    collection.push_back(CollectionEntry{card_id, counts[0], counts[1], counts[2], counts[3]});
  return std::optional<std::vector<CollectionEntry>>(std::move(collection));
}

Result<std::optional<std::vector<Deck>>> read_decks(GameContext& context) {
  MonoView& view = context.view;
  VANTREL_TRY(manager, game_singleton(context, "CollectionManager"));
  if (manager == 0) return std::optional<std::vector<Deck>>{};
  VANTREL_TRY(deck_map, pointer_field(view, manager, "m_decks"));
  VANTREL_TRY(deck_objects, read_map_values(view, deck_map));

  std::vector<Deck> decks;
  for (const Address object : deck_objects) {
    VANTREL_TRY(type, i32_field(view, object, "<Type>k__BackingField"));
    // Decks of any type other than 1 are left out entirely.
    if (type != kConstructedDeck) continue;
    Deck deck;
    VANTREL_TRY(loaded, bool_field(view, object, "m_netContentsLoaded"));
    deck.contents_loaded = loaded;
    // Cards are read only once the deck's network contents are loaded. Until then the deck is
    // still reported, with contents_loaded false and no cards.
    if (loaded) {
      VANTREL_TRY(cards, read_deck_cards(view, object));
      deck.cards = std::move(cards);
    }
    VANTREL_TRY(id, u64_field(view, object, "ID"));
    VANTREL_TRY(name, string_field(view, object, "m_name"));
    VANTREL_TRY(hero, string_field(view, object, "<HeroCardID>k__BackingField"));
    VANTREL_TRY(format, i32_field(view, object, "<FormatType>k__BackingField"));
    // The unsigned 64-bit ID is reinterpreted as signed for the record.
    deck.id = static_cast<std::int64_t>(id);
    // A null name becomes an empty string, while a null hero stays nullopt.
    deck.name = name.value_or("");
    deck.hero = std::move(hero);
    deck.format = format;
    decks.push_back(std::move(deck));
  }
  // Map values arrive in slot order, so decks are sorted by id here; stable_sort keeps slot order
  // among equal ids.
  std::ranges::stable_sort(decks, {}, &Deck::id);
  return std::optional<std::vector<Deck>>(std::move(decks));
}

}  // namespace vantrel::memory
