// One odds computation as the combat window's worker runs it: a snapshot and the card table in, the
// odds and the count of effects not modelled out, or the failure's text. Plain data both ways.
import { buildCardLookup, buildPools, type PackCard } from '../sim/cards';
import { seededRandom } from '../sim/random';
import { simulateCombats, type CombatOdds } from '../sim/simulate';
import { countUnknownEffects } from '../sim/unknown-effects';
import type { CombatSnapshot } from '../../ui/game/bg/combat-snapshot';

export interface OddsRequest {
  id: number;
  snapshot: CombatSnapshot;
  cards: readonly PackCard[];
  runs: number;
  timeMs: number;
  /** A fixed seed makes the run repeatable; without it the runs draw from Math.random. */
  seed?: number;
}

export type OddsAnswer = { id: number; odds: CombatOdds; unknown: number } | { id: number; error: string };

export function computeOdds(request: OddsRequest): OddsAnswer {
  try {
    const lookup = buildCardLookup(request.cards);
    const pools = buildPools(request.cards);
    const odds = simulateCombats(request.snapshot, lookup, {
      runs: request.runs,
      timeMs: request.timeMs,
      pools,
      ...(request.seed === undefined ? {} : { random: seededRandom(request.seed) }),
    });
    return { id: request.id, odds, unknown: countUnknownEffects(request.snapshot, pools) };
  } catch (error) {
    return { id: request.id, error: error instanceof Error ? error.message : String(error) };
  }
}

/** The fields of a statistics pack card the simulator reads, so that only those cross to the worker. */
export function simulatorCard(card: Record<string, unknown> & { id: string }): PackCard {
  const picked: Record<string, unknown> = { id: card.id };
  for (const field of [
    'dbfId',
    'type',
    'attack',
    'health',
    'tier',
    'tribes',
    'mechanics',
    'inPool',
    'normalId',
  ]) {
    const value = card[field];
    // arrays copied, so that a reactive pack never reaches the worker's structured clone
    if (value !== undefined) picked[field] = Array.isArray(value) ? [...(value as unknown[])] : value;
  }
  return picked as unknown as PackCard;
}
