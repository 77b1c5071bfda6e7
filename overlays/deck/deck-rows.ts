// What the deck trackers list: the user's deck with the copies left, the cards whose place in the deck
// is known, and the opponent's played cards.
import type { MarkedCard, PlayedCard } from '../../ui/game/deck/deck-state';
import type { CardEntry } from '../../ui/service/service-data';
import type { DeckCard } from './deck-code';

/** The card base as the rows read it. */
export interface CardLookup {
  byId: ReadonlyMap<string, CardEntry>;
  byDbf: ReadonlyMap<number, CardEntry>;
}

export interface DeckRow {
  /** The card id, or "dbf:" and the dbf id when the card base does not know the card. */
  id: string;
  name: string;
  cost: number | null;
  /** Copies in the deck list less those listed at a known place. */
  count: number;
  /** Copies not yet seen leaving the deck. */
  left: number;
}

export interface PlaceRow {
  id: string;
  /** Empty when neither the name nor the id is known (shown as the unknown card). */
  name: string;
  cost: number | null;
  created: boolean;
}

export interface PlayedRow {
  id: string;
  /** Empty for a card played hidden (shown as a secret). */
  name: string;
  cost: number | null;
  /** The player's own turn number. */
  turn: number;
}

export interface DeckList {
  rows: DeckRow[];
  /** The game logged an older deck: most cards drawn are not in this one. */
  mismatch: boolean;
}

export interface KnownPlaces {
  top: PlaceRow[];
  bottom: PlaceRow[];
}

const costOf = (card: CardEntry | undefined): number | null =>
  typeof card?.cost === 'number' ? card.cost : null;
const nameOf = (card: CardEntry | undefined, id: string): string =>
  typeof card?.name === 'string' && card.name !== '' ? card.name : id;

/** Where the card put in the deck went, from the newest mark that tells. */
function placeOf(marked: MarkedCard, cards: CardLookup): 'top' | 'bottom' | null {
  for (const mark of [...marked.marks].sort((a, b) => b.order - a.order)) {
    if (mark.how === 'enter') {
      for (const source of mark.sources) {
        const placement = cards.byId.get(source)?.deckPlacement;
        if (placement === 'top' || placement === 'bottom') return placement;
      }
      continue;
    }
    if (mark.sources.some((source) => cards.byId.get(source)?.dredge === true))
      return mark.how === 'copy' ? 'bottom' : 'top';
  }
  return null;
}

const newestOrder = (marked: MarkedCard) => Math.max(...marked.marks.map((mark) => mark.order));

/** The deck cards with a known place: the top newest first, the bottom oldest first. */
export function knownPlaces(marked: readonly MarkedCard[], cards: CardLookup): KnownPlaces {
  const placed = { top: [] as [number, PlaceRow][], bottom: [] as [number, PlaceRow][] };
  for (const card of marked) {
    const place = placeOf(card, cards);
    if (!place) continue;
    const entry = cards.byId.get(card.cardId);
    const row = {
      id: card.cardId,
      name: card.cardId === '' ? '' : nameOf(entry, card.cardId),
      cost: costOf(entry),
      created: card.created,
    };
    placed[place].push([newestOrder(card), row]);
  }
  return {
    top: placed.top.sort((a, b) => b[0] - a[0]).map(([, row]) => row),
    bottom: placed.bottom.sort((a, b) => a[0] - b[0]).map(([, row]) => row),
  };
}

const byCostThenName = (a: DeckRow, b: DeckRow) =>
  (a.cost ?? 0) - (b.cost ?? 0) || a.name.localeCompare(b.name, 'ru');

/**
 * The deck list less the cards listed at a known place, with the copies not yet drawn. A draw that the
 * list cannot explain counts against it: when most of three or more drawn cards are not in it, the game
 * logged the deck of an earlier match.
 */
export function deckList(
  deck: readonly DeckCard[],
  places: KnownPlaces,
  drawn: readonly string[],
  cards: CardLookup,
): DeckList {
  const rows = deck.map((card) => {
    const entry = cards.byDbf.get(card.dbfId);
    const id = entry?.id ?? `dbf:${card.dbfId}`;
    return { id, name: nameOf(entry, id), cost: costOf(entry), count: card.count, left: card.count };
  });
  const take = (id: string, what: (row: DeckRow) => void): boolean => {
    const row = rows.find((candidate) => candidate.id === id && candidate.left > 0);
    if (!row) return false;
    what(row);
    return true;
  };
  for (const place of [...places.top, ...places.bottom])
    if (!place.created)
      take(place.id, (row) => {
        row.count -= 1;
        row.left -= 1;
      });
  let matched = 0;
  for (const id of drawn) if (take(id, (row) => (row.left -= 1))) matched += 1;
  return {
    rows: rows.filter((row) => row.count > 0).sort(byCostThenName),
    mismatch: drawn.length >= 3 && matched < drawn.length / 2,
  };
}

/** The cards a player played, newest first, with the player's own turn of each. */
export function playedRows(played: readonly PlayedCard[], cards: CardLookup): PlayedRow[] {
  return played
    .map((card) => {
      const entry = cards.byId.get(card.cardId);
      return {
        id: card.cardId,
        name: card.cardId === '' ? '' : nameOf(entry, card.cardId),
        cost: costOf(entry),
        turn: Math.ceil(card.turn / 2),
      };
    })
    .reverse();
}
