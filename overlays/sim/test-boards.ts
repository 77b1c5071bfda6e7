// Small boards for tests and benchmarks: snapshots written a line each, and a card table to match.
import type { Battle } from './battle';
import { buildCardLookup, buildPools, type PackCard } from './cards';
import { makeEffectTables, type EffectTables } from './effects';
import { seededRandom } from './random';
import { createBattle } from './setup';
import type { CombatSnapshot, SnapshotMinion, SnapshotSide } from '../../ui/game/bg/combat-snapshot';

export function minion(
  cardId: string,
  attack: number,
  health: number,
  extra: Partial<SnapshotMinion> = {},
): SnapshotMinion {
  return { cardId, attack, health, tier: 1, ...extra };
}

export function side(minions: SnapshotMinion[], extra: Partial<SnapshotSide> = {}): SnapshotSide {
  return { minions, tavernTier: 1, health: 30, ...extra };
}

export function snapshot(
  me: SnapshotSide,
  opponent: SnapshotSide,
  extra: Partial<CombatSnapshot> = {},
): CombatSnapshot {
  return { turn: 10, playersAlive: 8, first: 'me', me, opponent, ...extra };
}

export const TEST_CARDS: PackCard[] = [
  { id: 'TOKEN', dbfId: 1, attack: 1, health: 1, tier: 1 },
  { id: 'TAUNT_TOKEN', dbfId: 2, attack: 2, health: 3, tier: 2, mechanics: ['TAUNT'] },
  { id: 'SHIELDED', dbfId: 3, attack: 2, health: 2, tier: 3, mechanics: ['DIVINE_SHIELD', 'REBORN'] },
  { id: 'UNDEAD', dbfId: 4, attack: 2, health: 2, tier: 2, tribes: ['UNDEAD'], mechanics: ['REBORN'] },
  { id: 'BEAST', dbfId: 5, attack: 3, health: 3, tier: 2, tribes: ['BEAST'], mechanics: ['BATTLECRY'] },
  { id: 'AMALGAM', dbfId: 6, attack: 1, health: 1, tier: 1, tribes: ['ALL'] },
  { id: 'ABERRATION', dbfId: 7, attack: 2, health: 2, tier: 2, tribes: ['ABERRATION'] },
  { id: 'DEITY', dbfId: 900, attack: 3, health: 4, tier: 5, tribes: ['ABERRATION'] },
  { id: 'DR_POOL', dbfId: 8, attack: 1, health: 1, tier: 1, mechanics: ['DEATHRATTLE'], inPool: true },
];

export const testLookup = buildCardLookup(TEST_CARDS);
export const testPools = buildPools(TEST_CARDS);
export const noEffects = makeEffectTables({});

/** A battle ready for its first combat, with a seeded random source. */
export function testBattle(board: CombatSnapshot, tables: EffectTables = noEffects, seed = 1): Battle {
  return createBattle(board, testLookup, testPools, tables, seededRandom(seed));
}
