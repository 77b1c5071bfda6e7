// How well the simulator's odds match what happened in the recorded combats it can read, and how far its
// guided replays follow the logs.
import { EMPTY_POOLS, type Pools } from '../cards';
import { effectTables } from '../effect-table';
import type { EffectTables } from '../effects';
import { seededRandom } from '../random';
import { simulateCombats } from '../simulate';
import type { CorpusCombat } from './extract';
import type { CorpusGame } from './games';
import { unreadable } from './readable';
import { replayCombat, type ReplayResult } from './replay';

export interface CombatVerdict {
  combat: CorpusCombat;
  /** Why the simulator cannot read it, or null. */
  unreadable: string | null;
  replay: ReplayResult | null;
  /** The simulated odds of win, tie and loss, for a readable combat. */
  odds: [number, number, number] | null;
}

export interface Calibration {
  combats: number;
  /** Mean over the combats of the squared distance between the odds and the outcome (0 best, 2 worst). */
  brier: number;
  /** Share of the combats whose outcome the simulator gave at least 5 %. */
  atLeast5: number;
}

export interface JudgeOptions {
  runs?: number;
  pools?: Pools;
  tables?: EffectTables;
}

const OUTCOMES = ['win', 'tie', 'loss'] as const;

export function judgeCorpus(games: readonly CorpusGame[], options: JudgeOptions = {}): CombatVerdict[] {
  const pools = options.pools ?? EMPTY_POOLS;
  const tables = options.tables ?? effectTables;
  const verdicts: CombatVerdict[] = [];
  for (const game of games) {
    for (const combat of game.combats) {
      const why = unreadable(combat, game.cards, pools, tables);
      if (why) {
        verdicts.push({ combat, unreadable: why.reason, replay: null, odds: null });
        continue;
      }
      const replay = replayCombat(combat, { lookup: game.cards, pools, tables });
      const odds = simulateCombats(combat.snapshot, game.cards, {
        runs: options.runs ?? 2000,
        timeMs: Infinity,
        random: seededRandom(combat.line),
        pools,
        effects: tables,
      });
      verdicts.push({ combat, unreadable: null, replay, odds: [odds.win, odds.tie, odds.loss] });
    }
  }
  return verdicts;
}

export function calibration(verdicts: readonly CombatVerdict[]): Calibration {
  let brier = 0;
  let given = 0;
  let combats = 0;
  for (const { combat, odds } of verdicts) {
    if (!odds) continue;
    combats++;
    const happened = OUTCOMES.indexOf(combat.end.outcome);
    for (let k = 0; k < 3; k++) brier += (odds[k]! - (k === happened ? 1 : 0)) ** 2;
    if (odds[happened]! >= 0.05) given++;
  }
  return {
    combats,
    brier: combats === 0 ? 0 : brier / combats,
    atLeast5: combats === 0 ? 0 : given / combats,
  };
}

/** Both boards had minions when the combat began: the combats whose outcome is in question. */
export function contested(verdict: CombatVerdict): boolean {
  const { me, opponent } = verdict.combat.snapshot;
  return me.minions.length > 0 && opponent.minions.length > 0;
}
