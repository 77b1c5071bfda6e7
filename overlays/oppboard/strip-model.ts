// What the opponent board strip shows, worked out from the match state: which opponent, the minions'
// effect lists and numbers, how long ago the board was seen and the tavern tier cells.
import type { Opponent, SnapshotMinion, TavernStep } from '../../ui/game/bg/bg-types';

/** Base stats and golden link of a card, as the statistics pack's card table has them. */
export interface CardStats {
  attack?: unknown;
  health?: unknown;
  normalId?: string | null;
}

/** The first opponent whose heroes include the hovered hero. */
export function shownOpponent(opponents: readonly Opponent[], hero: string | null): Opponent | null {
  if (hero === null) return null;
  return opponents.find((o) => o.heroes.includes(hero)) ?? null;
}

export const isGolden = (card: CardStats | undefined): boolean =>
  typeof card?.normalId === 'string' && card.normalId !== '';

/** The effect packs a minion plays, in drawing order. */
export function effectList(minion: SnapshotMinion, golden: boolean): string[] {
  const list: string[] = [];
  if (minion.taunt) list.push(golden ? 'Card_Play_Ally_Taunt_Premium' : 'Card_Play_Ally_Taunt');
  if (minion.divineShield) list.push('Card_Play_Ally_DivineShield');
  if (minion.windfury) list.push('Card_Play_Ally_WindFury_Idle');
  if (minion.stealth) list.push('Card_Play_Ally_Stealth');
  if (minion.frozen) list.push('Card_Play_Ally_Frozen');
  if (minion.deathrattle) list.push('Card_Play_Ally_DeathRattle_Idle');
  if (minion.poisonous) list.push('Card_Play_Ally_Poisonous_Quick');
  else if (minion.venomous) list.push('Card_Play_Ally_Venomous_Quick');
  else if (minion.avenge) list.push('Card_Play_Ally_Avenge');
  if (minion.reborn) list.push('Card_Play_Ally_Reborn');
  if (minion.rally) list.push('Card_Play_Ally_Rally');
  return list;
}

/** The identity a minion's effect scene is cached under. */
export const effectKey = (playerId: number, index: number, cardId: string): string =>
  `${playerId}:${index}:${cardId}`;

/** The static layers of a tile, bottom to top, without the portrait (`live`: effects draw the rest). */
export function staticLayers(
  minion: SnapshotMinion,
  golden: boolean,
  live: boolean,
): { under: string[]; over: string[] } {
  const under = minion.taunt && !live ? [golden ? 'taunt_premium.png' : 'taunt.png'] : [];
  const over = [golden ? 'border_premium.png' : 'border.png'];
  if (!live) {
    if (minion.reborn) over.push('reborn.png');
    if (minion.deathrattle) over.push('deathrattle.png');
    if (minion.rally) over.push('rally.png');
    if (minion.poisonous) over.push('poisonous.png');
    else if (minion.venomous) over.push('venomous.png');
  }
  over.push('stats.png');
  if (minion.divineShield && !live) over.push('divine-shield.png');
  return { under, over };
}

/** Rounds half to even, as the value stored in a 32-bit float. */
function roundHalfEven(value: number, decimals: number): number {
  const scale = 10 ** decimals;
  const x = Math.fround(value) * scale;
  const floor = Math.floor(x);
  const diff = x - floor;
  let r: number;
  if (diff > 0.5) r = floor + 1;
  else if (diff < 0.5) r = floor;
  else r = floor % 2 === 0 ? floor : floor + 1;
  return r / scale;
}

/** A stat as the tile writes it: 12 345 → "12k", 1 500 → "1,5k", 2 500 000 → "2M". */
export function formatStat(value: number): string {
  const units: [number, string][] = [
    [1e9, 'B'],
    [1e6, 'M'],
    [1e3, 'k'],
  ];
  for (const [size, suffix] of units) {
    if (value < size) continue;
    const decimals = suffix === 'k' && value < 10_000 ? 1 : 0;
    const shown = roundHalfEven(value / size, decimals);
    return `${String(shown).replace('.', ',')}${suffix}`;
  }
  return String(value);
}

/** Turns between the board's fight and now; 0 or less reads as "just now". */
export const turnsAgo = (currentTurn: number, boardTurn: number): number => currentTurn - boardTurn;

export interface TierCell {
  tier: number;
  reached: boolean;
  turn: number | null;
  triples: number;
}

/** One cell per tier from 1 to the larger of 6 and the highest tier reached. */
export function tierCells(taverns: readonly TavernStep[]): TierCell[] {
  const highest = Math.max(6, ...taverns.map((s) => s.tier));
  return Array.from({ length: highest }, (_, i) => {
    const step = taverns.find((s) => s.tier === i + 1);
    return {
      tier: i + 1,
      reached: step !== undefined,
      turn: step?.turn ?? null,
      triples: step?.triples ?? 0,
    };
  });
}

/** Whether a stat shows as buffed: above the card's base value (a missing card never is). */
export function buffed(value: number, base: unknown): boolean {
  return typeof base === 'number' && value > base;
}
