import { describe, expect, it } from 'vitest';
import { playCombat, type CombatResult } from './fight';
import { minion, side, snapshot, testBattle } from './test-boards';

describe('damage of a win', () => {
  // Tavern tier 6 and four tier-5 minions: 26 before any cap.
  const winner = side(
    [1, 2, 3, 4].map(() => minion('W', 20, 20, { tier: 5 })),
    { tavernTier: 6 },
  );
  const board = snapshot(winner, side([minion('L', 1, 1)]));

  it.each([
    { playersAlive: 5, turn: 3, duo: false, damage: 5 },
    { playersAlive: 4, turn: 3, duo: false, damage: 26 },
    { playersAlive: 6, turn: 4, duo: false, damage: 10 },
    { playersAlive: 6, turn: 7, duo: false, damage: 10 },
    { playersAlive: 6, turn: 8, duo: false, damage: 15 },
    { playersAlive: 5, turn: 2, duo: true, damage: 15 },
  ])('with $playersAlive players alive on turn $turn (Duos: $duo) is $damage', ({ damage, ...rules }) => {
    const result: CombatResult = { outcome: 'tie', damage: 0 };
    playCombat(testBattle(board), 0, rules, result);
    expect(result).toEqual({ outcome: 'win', damage });
  });
});
