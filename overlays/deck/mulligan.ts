// The mulligan guide: how often players keep each card of the opening hand, as the service answers it,
// and where the game draws the offered cards.
import type { CardEntry } from '../../ui/service/service-data';

export interface MulliganEntry {
  card: { id: string; name?: string; cost?: number };
  /** 0–1. */
  keepRate: number;
}

export interface MulliganAnswer {
  /** Empty when the deck matches no archetype. */
  archetype: string;
  cards: MulliganEntry[];
}

export interface MulliganRow {
  id: string;
  name: string;
  cost: number | null;
  keepRate: number | null;
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

export function isMulliganAnswer(value: unknown): value is MulliganAnswer {
  return (
    isObject(value) &&
    typeof value.archetype === 'string' &&
    Array.isArray(value.cards) &&
    value.cards.every(
      (entry) =>
        isObject(entry) &&
        isObject(entry.card) &&
        typeof entry.card.id === 'string' &&
        typeof entry.keepRate === 'number',
    )
  );
}

/**
 * One row per card of the hand, in hand order: the answer's entry for the card id, else the entry for
 * a card of the same name (the service may list another print of the card).
 */
export function mulliganRows(
  hand: readonly string[],
  answer: MulliganAnswer | null,
  byId: ReadonlyMap<string, CardEntry>,
): MulliganRow[] {
  const entries = answer?.cards ?? [];
  const nameOfId = (id: string): string | undefined => {
    const name = byId.get(id)?.name;
    return typeof name === 'string' && name !== '' ? name : undefined;
  };
  return hand.map((id) => {
    const name = nameOfId(id);
    const entry =
      entries.find((candidate) => candidate.card.id === id) ??
      (name === undefined
        ? undefined
        : entries.find((candidate) => (nameOfId(candidate.card.id) ?? candidate.card.name) === name));
    const cost = byId.get(id)?.cost;
    return {
      id,
      name: name ?? entry?.card.name ?? id,
      cost: typeof cost === 'number' ? cost : (entry?.card.cost ?? null),
      keepRate: entry ? entry.keepRate : null,
    };
  });
}

export interface Slot {
  left: number;
  top: number;
  width: number;
  height: number;
}

/** Centre offsets of the offered cards, in game heights from the middle; only 3 and 4 cards have them. */
const MULLIGAN_OFFSETS: Readonly<Record<number, readonly number[]>> = {
  3: [-0.305, 0, 0.305],
  4: [-0.345, -0.115, 0.115, 0.345],
};

/** The mark slots over the offered cards of a game `width` × `height` CSS pixels; none for other counts. */
export function mulliganSlots(count: number, width: number, height: number): Slot[] {
  const offsets = MULLIGAN_OFFSETS[count] ?? [];
  const slotWidth = 0.16 * height;
  return offsets.map((offset) => ({
    left: width / 2 + offset * height - slotWidth / 2,
    top: 0.617 * height,
    width: slotWidth,
    height: 0.05 * height,
  }));
}
