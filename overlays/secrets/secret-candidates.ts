// Which cards the opponent's secrets in play could be: every secret of the secret's class, less those that
// an event since it came up would have set off, and those the deck can hold no more copies of.
import type { SecretEvent } from '../../ui/game/deck/deck-events';
import type { SecretInPlay } from '../../ui/game/deck/deck-state';
import { secretRule } from './secret-rules';

/** A secret card as the card base lists it. */
export interface SecretCard {
  id: string;
  name?: string;
  /** A number when the base knows it. */
  cost?: unknown;
  /** The card's set code, a text when the base knows it. */
  set?: unknown;
  [field: string]: unknown;
}

/** What the candidates are worked out from: the deck game's view and the card base. */
export interface SecretInput {
  gameType: string | null;
  formatType: string | null;
  secretEvents: readonly SecretEvent[];
  secrets: readonly SecretInPlay[];
  /** Card ids of the opponent's secrets that left play, in order. */
  secretsRevealed: readonly string[];
  secretsByClass: ReadonlyMap<string, readonly SecretCard[]>;
  /** Empty while the base does not say which sets are Standard. */
  standardSets: ReadonlySet<string>;
}

export interface SecretCandidate {
  id: string;
  name: string;
  cost: number | null;
  /** Not ruled out for at least one secret in play. */
  possible: boolean;
  /** No rule is known for the card, so events never rule it out. */
  unknownRule: boolean;
}

/** Game types in which a deck holds at most two copies of a card. */
const COPY_LIMITED = new Set(['GT_RANKED', 'GT_CASUAL', 'GT_VS_FRIEND', 'GT_VS_AI']);

const collator = new Intl.Collator('ru');

/** The secrets of a class the game's format allows. */
function classSecrets(input: SecretInput, cardClass: string | null): readonly SecretCard[] {
  const cards = cardClass === null ? [] : (input.secretsByClass.get(cardClass) ?? []);
  if (input.formatType !== 'FT_STANDARD' || input.standardSets.size === 0) return cards;
  return cards.filter((card) => typeof card.set === 'string' && input.standardSets.has(card.set));
}

/** Card ids that already left play twice, when the game limits copies. */
function usedUp(input: SecretInput): Set<string> {
  const used = new Set<string>();
  if (input.gameType === null || !COPY_LIMITED.has(input.gameType)) return used;
  const seen = new Map<string, number>();
  for (const id of input.secretsRevealed) {
    const n = (seen.get(id) ?? 0) + 1;
    seen.set(id, n);
    if (n >= 2) used.add(id);
  }
  return used;
}

/** One candidate per card name over all secrets in play, cheapest first, then by name. */
export function secretCandidates(input: SecretInput): SecretCandidate[] {
  const used = usedUp(input);
  const byName = new Map<string, SecretCandidate>();
  for (const secret of input.secrets) {
    // an event that set off some secret may have been spent on it, so it tells nothing about the others
    const events = input.secretEvents.filter((e) => e.seq > secret.since && e.triggered === null);
    for (const card of classSecrets(input, secret.cardClass)) {
      const rule = secretRule(card.id);
      const possible = !used.has(card.id) && !(rule && events.some(rule));
      const name = typeof card.name === 'string' && card.name !== '' ? card.name : card.id;
      const known = byName.get(name);
      if (known) {
        known.possible ||= possible;
        continue;
      }
      byName.set(name, {
        id: card.id,
        name,
        cost: typeof card.cost === 'number' ? card.cost : null,
        possible,
        unknownRule: rule === undefined,
      });
    }
  }
  return [...byName.values()].sort(
    (a, b) => (a.cost ?? 0) - (b.cost ?? 0) || collator.compare(a.name, b.name),
  );
}
