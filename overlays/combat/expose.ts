// The combat window's state and a measure of its worker, reachable from the web inspector's console and
// WebDriver scripts (the end-to-end tests and `make bench`).
import type { Ref } from 'vue';
import type { CombatSnapshot } from '../../ui/game/bg/combat-snapshot';
import type { PackCard } from '../sim/cards';
import { computeOdds } from './odds-job';
import { OddsRunner, type OddsResult } from './odds-runner';

export interface CombatShown {
  snapshot: Ref<CombatSnapshot | null>;
  odds: Ref<OddsResult | null>;
  error: Ref<string>;
  visible: Ref<boolean>;
}

export interface OddsJob {
  snapshot: CombatSnapshot;
  cards: PackCard[];
  runs: number;
}

export interface OddsTiming {
  /** Milliseconds from handing the snapshot over to the worker to its odds, one per round. */
  worker: number[];
  /** The longest the document's event loop was kept from a 1 ms timer while the worker ran. */
  workerLongestPause: number;
  /** Milliseconds of the same runs on this document's thread, one per round. */
  main: number[];
}

/** Times `rounds` runs of each job in a fresh worker of the combat window, and on this thread. */
async function measure(jobs: OddsJob[], rounds: number): Promise<OddsTiming[]> {
  const runner = new OddsRunner();
  const timings: OddsTiming[] = [];
  try {
    for (const { snapshot, cards, runs } of jobs) {
      const request = { snapshot, cards, runs, timeMs: Infinity };
      await runner.run({ ...request, seed: 0 }); // the worker's start and its first compile
      computeOdds({ id: 0, ...request, seed: 0 });
      const worker: number[] = [];
      const main: number[] = [];
      let longest = 0;
      for (let round = 1; round <= rounds; round++) {
        let last = performance.now();
        const probe = setInterval(() => {
          const now = performance.now();
          longest = Math.max(longest, now - last);
          last = now;
        }, 1);
        const start = performance.now();
        const result = await runner.run({ ...request, seed: round });
        worker.push(performance.now() - start);
        clearInterval(probe);
        if (result?.odds.runs !== runs) throw new Error('Вычислитель боя сыграл не все бои');
        const mainStart = performance.now();
        computeOdds({ id: 0, ...request, seed: round });
        main.push(performance.now() - mainStart);
      }
      timings.push({ worker, main, workerLongestPause: longest });
    }
  } finally {
    runner.dispose();
  }
  return timings;
}

export function exposeCombat(shown: CombatShown, host: object = globalThis): void {
  Object.defineProperty(host, '__vantrelCombat', {
    value: Object.freeze({
      state: () => ({
        turn: shown.snapshot.value?.turn ?? null,
        odds: shown.odds.value,
        error: shown.error.value,
        visible: shown.visible.value,
      }),
      measure,
    }),
    configurable: true,
  });
}
