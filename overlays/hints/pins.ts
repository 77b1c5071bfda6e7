// The user's pins: minion types, one comp, minions, and cards never to highlight. Kept as JSON under one
// local-storage key shared by every overlay document, and the rule that says why a tavern card is marked.

export const PINS_KEY = 'vantrel.pins';

export interface Pins {
  tribes: string[];
  comp: string | null;
  cards: string[];
  excluded: string[];
}

export const emptyPins = (): Pins => ({ tribes: [], comp: null, cards: [], excluded: [] });

export interface PinsRead {
  pins: Pins;
  /** The stored text was there but not a JSON object: the pins start again. */
  damaged: boolean;
}

const strings = (value: unknown): string[] =>
  Array.isArray(value) ? value.filter((entry): entry is string => typeof entry === 'string') : [];

/** Reads the stored text: nothing stored gives empty pins; entries that are not strings are dropped. */
export function parsePins(text: string | null): PinsRead {
  if (text === null) return { pins: emptyPins(), damaged: false };
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return { pins: emptyPins(), damaged: true };
  }
  if (typeof value !== 'object' || value === null || Array.isArray(value)) {
    return { pins: emptyPins(), damaged: true };
  }
  const stored = value as Record<string, unknown>;
  return {
    pins: {
      tribes: strings(stored.tribes),
      comp: typeof stored.comp === 'string' ? stored.comp : null,
      cards: strings(stored.cards),
      excluded: strings(stored.excluded),
    },
    damaged: false,
  };
}

const toggled = (list: string[], entry: string) =>
  list.includes(entry) ? list.filter((kept) => kept !== entry) : [...list, entry];

/** The pin changes the panel offers; each answers new pins and leaves the old ones as they were. */
export const pinEdits = {
  toggleTribe: (pins: Pins, tribe: string): Pins => ({ ...pins, tribes: toggled(pins.tribes, tribe) }),
  toggleCard: (pins: Pins, cardId: string): Pins => ({ ...pins, cards: toggled(pins.cards, cardId) }),
  toggleExcluded: (pins: Pins, cardId: string): Pins => ({
    ...pins,
    excluded: toggled(pins.excluded, cardId),
  }),
  /** Pins `compId`, replacing another pinned comp; the pinned comp itself is cleared. */
  toggleComp: (pins: Pins, compId: string): Pins => ({ ...pins, comp: pins.comp === compId ? null : compId }),
};

/** What the highlight rule needs to know of a card and of a comp. */
export interface HighlightCard {
  id: string;
  normalId?: string | null;
  tribes?: string[];
}

export interface HighlightComp {
  id: string;
  art?: string | null;
  core?: string[];
  addon?: string[];
}

export type HighlightReason =
  { reason: 'card' } | { reason: 'comp'; art: string | null } | { reason: 'tribe'; tribe: string };

/**
 * Why the tavern card `card` is marked, or null. The card's base id (its normal version when golden) is
 * looked up: excluded cards never; then a pinned card, the pinned comp's core and add-on cards, and
 * last a pinned minion type (a card of every type counts for any pinned type).
 */
export function highlightReason(
  card: HighlightCard,
  pins: Pins,
  comps: readonly HighlightComp[],
): HighlightReason | null {
  const baseId = card.normalId || card.id;
  if (pins.excluded.includes(baseId)) return null;
  if (pins.cards.includes(baseId)) return { reason: 'card' };
  const comp = pins.comp === null ? undefined : comps.find((candidate) => candidate.id === pins.comp);
  if (comp && ((comp.core ?? []).includes(baseId) || (comp.addon ?? []).includes(baseId))) {
    return { reason: 'comp', art: comp.art ?? null };
  }
  const tribes = card.tribes ?? [];
  const pinnedTribe = tribes.find((tribe) => pins.tribes.includes(tribe));
  if (pinnedTribe !== undefined) return { reason: 'tribe', tribe: pinnedTribe };
  if (tribes.includes('ALL') && pins.tribes.length > 0) return { reason: 'tribe', tribe: 'ALL' };
  return null;
}
