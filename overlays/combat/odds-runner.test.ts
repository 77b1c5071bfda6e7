import { afterEach, describe, expect, it, vi } from 'vitest';
import { computeOdds, type OddsAnswer, type OddsRequest } from './odds-job';
import { OddsRunner } from './odds-runner';
import { LoopbackWorker } from './loopback-worker';
import { seededRandom } from '../sim/random';
import { simulateCombats } from '../sim/simulate';
import { countUnknownEffects } from '../sim/unknown-effects';
import { minion, side, snapshot, TEST_CARDS, testLookup, testPools } from '../sim/test-boards';
import type { CombatSnapshot } from '../../ui/game/bg/combat-snapshot';

// Even boards and a coin for the first attacker, so that the outcome varies from run to run; a reborn
// token and an unmodelled deathrattle.
const contested = snapshot(
  side([minion('UNDEAD', 2, 3, { reborn: true }), minion('TOKEN', 3, 2), minion('B', 2, 2)]),
  side(
    [
      minion('UNDEAD', 2, 3, { reborn: true }),
      minion('TOKEN', 3, 2),
      minion('B', 2, 2, { deathrattle: true }),
    ],
    {
      health: 4,
    },
  ),
  { first: null },
);
const broken = {
  ...contested,
  opponent: { ...contested.opponent, minions: [{ cardId: 'X', attack: 'much' }] },
} as unknown as CombatSnapshot;

const request = (board: CombatSnapshot, seed = 11) => ({
  snapshot: board,
  cards: TEST_CARDS,
  runs: 400,
  timeMs: Infinity,
  seed,
});

function runnerWithWorkers() {
  const workers: LoopbackWorker[] = [];
  const runner = new OddsRunner(() => {
    const worker = new LoopbackWorker();
    workers.push(worker);
    return worker;
  });
  return { runner, workers };
}

describe('the odds worker script', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.resetModules();
  });

  it('answers each message with the computation of it', async () => {
    const posted: OddsAnswer[] = [];
    const scope = { onmessage: null as ((event: { data: OddsRequest }) => void) | null };
    vi.stubGlobal('onmessage', null);
    vi.stubGlobal('postMessage', (answer: OddsAnswer) => posted.push(answer));
    await import('./odds.worker');
    scope.onmessage = (globalThis as unknown as typeof scope).onmessage;
    scope.onmessage!({ data: { id: 3, ...request(contested) } });
    scope.onmessage!({ data: { id: 4, ...request(broken) } });
    expect(posted).toEqual([
      computeOdds({ id: 3, ...request(contested) }),
      expect.objectContaining({ id: 4 }),
    ]);
    expect(posted[1]).toHaveProperty('error', expect.stringMatching(/^Снимок боя испорчен/));
  });
});

describe('OddsRunner', () => {
  it('answers the same odds as a direct run with the same seed, and the unmodelled effects', async () => {
    const { runner } = runnerWithWorkers();
    const result = await runner.run(request(contested));
    const direct = simulateCombats(contested, testLookup, {
      runs: 400,
      timeMs: Infinity,
      pools: testPools,
      random: seededRandom(11),
    });
    expect(result).toEqual({ odds: direct, unknown: countUnknownEffects(contested, testPools) });
    expect(result!.unknown).toBe(1);
    // the board is close: a seed that played one outcome only would prove nothing
    expect(direct.win).toBeGreaterThan(0);
    expect(direct.loss).toBeGreaterThan(0);
  });

  it('a new run ends the one still going: its worker is ended and its promise answers null', async () => {
    const { runner, workers } = runnerWithWorkers();
    const first = runner.run(request(contested, 1));
    const second = runner.run(request(contested, 2));
    expect(await first).toBeNull();
    expect(workers[0]!.ended).toBe(true);
    expect(workers).toHaveLength(2);
    const direct = computeOdds({ id: 0, ...request(contested, 2) });
    expect(await second).toEqual({ ...direct, id: undefined });
    // a finished run leaves its worker for the next one
    await runner.run(request(contested, 3));
    expect(workers).toHaveLength(2);
    runner.cancel();
    expect(workers[1]!.ended).toBe(false);
  });

  it('a board the simulator cannot read fails with the simulator’s text, and the next board still runs', async () => {
    const { runner, workers } = runnerWithWorkers();
    await expect(runner.run(request(broken))).rejects.toThrow(/^Снимок боя испорчен: opponent\.minions\[0\]/);
    await expect(runner.run(request(contested))).resolves.toMatchObject({ unknown: 1 });
    expect(workers).toHaveLength(1);
  });

  it('a worker that fails to load fails the run, and the next run starts a new worker', async () => {
    const { runner, workers } = runnerWithWorkers();
    const failed = runner.run(request(contested));
    workers[0]!.fail('Refused to load the script');
    await expect(failed).rejects.toThrow('Refused to load the script');
    expect(workers[0]!.ended).toBe(true);
    await expect(runner.run(request(contested))).resolves.not.toBeNull();
    expect(workers).toHaveLength(2);
  });

  it('a worker that cannot be made fails the run rather than leaving it waiting', async () => {
    const runner = new OddsRunner(() => {
      throw new Error('Worker is not defined');
    });
    await expect(runner.run(request(contested))).rejects.toThrow('Worker is not defined');
  });
});
