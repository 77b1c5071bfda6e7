import { describe, expect, it } from 'vitest';
import { seededRandom } from './random';
import { simulateCombats } from './simulate';
import type { CombatSnapshot } from '../../ui/game/bg/combat-snapshot';
import { minion, side, snapshot, testLookup } from './test-boards';

const oneSided = snapshot(
  side([minion('A', 5, 5, { tier: 2 })], { tavernTier: 3 }),
  side([minion('B', 1, 1)]),
);

function run(board: CombatSnapshot, options: Parameters<typeof simulateCombats>[2] = {}) {
  return simulateCombats(board, testLookup, { random: seededRandom(2), ...options });
}

describe('simulateCombats', () => {
  it('reads the clock before the first combat and every fiftieth, and stops once the budget is spent', () => {
    let now = 0;
    const reads: number[] = [];
    const clock = () => {
      reads.push(now);
      return now++;
    };
    const result = run(oneSided, { runs: 1000, timeMs: 3, clock });
    // Reads at 0 (start), then before combats 50, 100, 150: the last finds 3 ms gone.
    expect(result.runs).toBe(150);
    expect(reads).toEqual([0, 1, 2, 3]);
    expect(result.win).toBe(1);
  });

  it('plays every run when the budget allows', () => {
    expect(run(oneSided, { runs: 120, timeMs: 1e9 }).runs).toBe(120);
  });

  it('answers zeros when no run is asked for', () => {
    expect(run(oneSided, { runs: 0 })).toEqual({
      runs: 0,
      win: 0,
      tie: 0,
      loss: 0,
      lethalWin: 0,
      lethalLoss: 0,
    });
  });

  it.each([
    {
      name: 'a win is lethal when the damage reaches the health',
      me: 30,
      opponent: 5,
      lethalWin: 1,
      lethalLoss: 0,
    },
    { name: 'a win is not lethal below the health', me: 30, opponent: 6, lethalWin: 0, lethalLoss: 0 },
    { name: 'an unknown opponent health is never lethal', me: 30, opponent: 0, lethalWin: 0, lethalLoss: 0 },
  ])('$name', ({ me, opponent, lethalWin, lethalLoss }) => {
    const board = {
      ...oneSided,
      me: { ...oneSided.me, health: me },
      opponent: { ...oneSided.opponent, health: opponent },
    };
    expect(run(board, { runs: 50 })).toMatchObject({ win: 1, lethalWin, lethalLoss });
  });

  it('a loss is lethal when the damage reaches the user’s health', () => {
    const board = snapshot(
      side([minion('B', 1, 1)], { health: 5 }),
      side([minion('A', 5, 5, { tier: 2 })], { tavernTier: 3 }),
    );
    expect(run(board, { runs: 50 })).toMatchObject({ loss: 1, lethalLoss: 1 });
  });

  it('aborts the whole computation on a token the card table does not know', () => {
    const board = snapshot(side([minion('BG99_777', 1, 1, { reborn: true })]), side([minion('B', 1, 1)]));
    expect(() => run(board, { runs: 100 })).toThrow(
      new Error('Нет карты BG99_777 в пакете — не знаем её статы'),
    );
  });

  it('rejects a broken snapshot', () => {
    const broken = {
      ...oneSided,
      opponent: { ...oneSided.opponent, minions: [{ cardId: 'X', attack: 'much' }] },
    };
    expect(() => run(broken as unknown as CombatSnapshot)).toThrow(
      /Снимок боя испорчен: opponent\.minions\[0\]/,
    );
    expect(() => run({ ...oneSided, me: undefined } as unknown as CombatSnapshot)).toThrow(/нет стола me/);
  });

  it('leaves the snapshot as it was', () => {
    const board = snapshot(
      side([minion('UNDEAD', 3, 2, { reborn: true, divineShield: true, enchantments: ['E'] })], {
        counters: { undeadAttack: 1 },
        hand: [minion('TOKEN', 1, 1)],
      }),
      side([minion('B', 2, 2, { venomous: true, stealth: true })]),
    );
    const before = structuredClone(board);
    run(board, { runs: 300 });
    expect(board).toEqual(before);
  });
});
