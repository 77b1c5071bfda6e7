// The three boards the combat benchmarks time: plain stats, shields with reborn and cleave, and
// deathrattles with trinkets from the effect table.
import {
  buildCardLookup,
  EMPTY_POOLS,
  type CardLookup,
  type PackCard,
  type Pools,
} from '../../overlays/sim/cards';
import { effectTables } from '../../overlays/sim/effect-table';
import { makeEffectTables, type EffectTables } from '../../overlays/sim/effects';
import type { CombatSnapshot, SnapshotMinion } from '../../ui/game/bg/combat-snapshot';
import { TABLE_CARDS, tableLookup, tablePools } from '../../overlays/sim/table/fixture-cards';
import { minion, side } from '../../overlays/sim/test-boards';

export const RUNS = 5000;

const cards: PackCard[] = [
  { id: 'BENCH_REBORN', attack: 4, health: 3, tier: 3, mechanics: ['REBORN'] },
  { id: 'BENCH_SHIELD_REBORN', attack: 3, health: 2, tier: 4, mechanics: ['DIVINE_SHIELD', 'REBORN'] },
  { id: 'BENCH_CLEAVE', attack: 7, health: 7, tier: 5 },
];
const lookup = buildCardLookup(cards);
const cleave = makeEffectTables({ BENCH_CLEAVE: { cleave: true } });

const m = (cardId: string, attack: number, health: number, extra: Partial<SnapshotMinion> = {}) =>
  minion(cardId, attack, health, { tier: 3, ...extra });

function board(me: SnapshotMinion[], opponent: SnapshotMinion[]): CombatSnapshot {
  const warband = (minions: SnapshotMinion[]) => side(minions, { tavernTier: 4, health: 25 });
  return { turn: 9, playersAlive: 6, first: null, me: warband(me), opponent: warband(opponent) };
}

const plain = board(
  [m('P1', 6, 7), m('P2', 4, 9), m('P3', 8, 5), m('P4', 5, 5), m('P5', 3, 10), m('P6', 7, 6), m('P7', 5, 8)],
  [m('Q1', 5, 8), m('Q2', 7, 6), m('Q3', 4, 7), m('Q4', 6, 6), m('Q5', 9, 4), m('Q6', 3, 9), m('Q7', 6, 5)],
);

const shield = { divineShield: true };
const reborn = { reborn: true };
const heavy = board(
  [
    m('BENCH_SHIELD_REBORN', 6, 5, { ...shield, ...reborn }),
    m('BENCH_CLEAVE', 9, 9),
    m('BENCH_REBORN', 7, 6, { ...reborn, taunt: true }),
    m('H4', 5, 8, shield),
    m('BENCH_REBORN', 8, 4, reborn),
    m('H6', 4, 9, { ...shield, taunt: true }),
    m('BENCH_CLEAVE', 10, 7, shield),
  ],
  [
    m('BENCH_REBORN', 6, 7, reborn),
    m('BENCH_SHIELD_REBORN', 5, 6, { ...shield, ...reborn, taunt: true }),
    m('G3', 8, 6, shield),
    m('BENCH_CLEAVE', 9, 8),
    m('BENCH_REBORN', 7, 5, { ...reborn, venomous: true }),
    m('G6', 5, 10, shield),
    m('BENCH_SHIELD_REBORN', 6, 6, { ...shield, ...reborn }),
  ],
);

// Deathrattles that summon (some twice over, with an extra-deathrattle minion), buff, summon at random from
// the pool and set summon rules, with trinkets answering every deathrattle on both sides.
const deathrattles = board(
  [
    m('BG28_300_G', 3, 4),
    m('BG25_354', 2, 5),
    m('BG31_803', 5, 5),
    m('BG35_604', 4, 4, { taunt: true }),
    m('BGS_008', 3, 3),
    m('BG36_116', 2, 4),
    m('BG33_828', 2, 3),
  ],
  [
    m('BG25_010_G', 6, 7),
    m('BG31_809', 5, 5),
    m('BG19_010', 2, 2),
    m('BG30_125', 3, 3, { taunt: true }),
    m('BG34_690', 6, 6),
    m('BGS_061', 3, 3),
    m('BG19_010_G', 4, 4),
  ],
);
deathrattles.me = { ...deathrattles.me, trinkets: ['BG35_MagicItem_432'] };
deathrattles.opponent = { ...deathrattles.opponent, trinkets: ['BG32_MagicItem_862'] };

export interface Scenario {
  name: string;
  board: CombatSnapshot;
  effects: EffectTables;
  lookup: CardLookup;
  pools: Pools;
  targetMs: number;
  /** The card table of the board, as the statistics pack would give it. */
  cards: PackCard[];
}

export const scenarios: Scenario[] = [
  { name: 'plain 7 v 7', board: plain, effects: cleave, lookup, pools: EMPTY_POOLS, targetMs: 50, cards },
  {
    name: 'shields, reborn, cleave',
    board: heavy,
    effects: cleave,
    lookup,
    pools: EMPTY_POOLS,
    targetMs: 150,
    cards,
  },
  {
    name: 'deathrattles',
    board: deathrattles,
    effects: effectTables,
    lookup: tableLookup,
    pools: tablePools,
    targetMs: 150,
    cards: TABLE_CARDS,
  },
];
