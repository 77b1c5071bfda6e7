// Many combats from one snapshot: the odds of winning, tying, losing and of a lethal blow.
import type { Random } from './battle';
import { EMPTY_POOLS, type CardLookup, type Pools } from './cards';
import { effectTables } from './effect-table';
import type { EffectTables } from './effects';
import { playCombat, type CombatResult } from './fight';
import { createBattle } from './setup';
import type { CombatSnapshot } from '../../ui/game/bg/combat-snapshot';

export interface SimulateOptions {
  runs?: number;
  timeMs?: number;
  random?: Random;
  /** Milliseconds, read before the first combat and before every fiftieth. */
  clock?: () => number;
  pools?: Pools;
  effects?: EffectTables;
}

export interface CombatOdds {
  runs: number;
  win: number;
  tie: number;
  loss: number;
  lethalWin: number;
  lethalLoss: number;
}

const CLOCK_EVERY = 50;

const now = (): number => performance.now();

export function simulateCombats(
  snapshot: CombatSnapshot,
  lookup: CardLookup,
  options: SimulateOptions = {},
): CombatOdds {
  const runs = options.runs ?? 5000;
  const timeMs = options.timeMs ?? 200;
  const clock = options.clock ?? now;
  const battle = createBattle(
    snapshot,
    lookup,
    options.pools ?? EMPTY_POOLS,
    options.effects ?? effectTables,
    options.random ?? Math.random,
  );
  const first = snapshot.first === 'me' ? 0 : snapshot.first === 'opponent' ? 1 : null;
  const rules = { turn: snapshot.turn, playersAlive: snapshot.playersAlive, duo: Boolean(snapshot.duo) };
  const myHealth = snapshot.me.health;
  const theirHealth = snapshot.opponent.health;
  const result: CombatResult = { outcome: 'tie', damage: 0 };
  let played = 0;
  let win = 0;
  let tie = 0;
  let loss = 0;
  let lethalWin = 0;
  let lethalLoss = 0;
  const start = clock();
  for (; played < runs; played++) {
    if (played > 0 && played % CLOCK_EVERY === 0 && clock() - start >= timeMs) break;
    if (played > 0) battle.reset();
    playCombat(battle, first, rules, result);
    if (result.outcome === 'win') {
      win++;
      if (theirHealth > 0 && result.damage >= theirHealth) lethalWin++;
    } else if (result.outcome === 'loss') {
      loss++;
      if (myHealth > 0 && result.damage >= myHealth) lethalLoss++;
    } else {
      tie++;
    }
  }
  return {
    runs: played,
    win: share(win, played),
    tie: share(tie, played),
    loss: share(loss, played),
    lethalWin: share(lethalWin, played),
    lethalLoss: share(lethalLoss, played),
  };
}

function share(count: number, runs: number): number {
  return runs === 0 ? 0 : count / runs;
}
