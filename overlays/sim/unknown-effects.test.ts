import { describe, expect, it } from 'vitest';
import { makeEffectTables } from './effects';
import type { SnapshotMinion } from '../../ui/game/bg/combat-snapshot';
import { minion, side, snapshot, testPools } from './test-boards';
import { countUnknownEffects } from './unknown-effects';

const noop = () => {};
const tables = makeEffectTables(
  {
    KNOWN_DR: { deathrattle: noop },
    KNOWN_RALLY: { rally: noop },
    KNOWN_AVENGE: { avenge: { count: 3, run: noop } },
    HAND_DR: { deathrattle: noop, usesHand: true },
    HAND_TRINKET: { boardEmpty: noop, usesHand: true },
  },
  { DR_ENCH: { deathrattle: noop } },
);

describe('countUnknownEffects', () => {
  it.each<{ name: string; shown: SnapshotMinion; unknown: number }>([
    { name: 'a plain minion', shown: minion('PLAIN', 1, 1), unknown: 0 },
    {
      name: 'a deathrattle the table lacks',
      shown: minion('PLAIN', 1, 1, { deathrattle: true }),
      unknown: 1,
    },
    {
      name: 'a deathrattle the table has',
      shown: minion('KNOWN_DR', 1, 1, { deathrattle: true }),
      unknown: 0,
    },
    {
      name: 'a deathrattle from a known enchantment',
      shown: minion('PLAIN', 1, 1, { deathrattle: true, enchantments: ['DR_ENCH'] }),
      unknown: 0,
    },
    { name: 'a rally the table lacks', shown: minion('KNOWN_DR', 1, 1, { rally: true }), unknown: 1 },
    { name: 'a rally the table has', shown: minion('KNOWN_RALLY', 1, 1, { rally: true }), unknown: 0 },
    { name: 'an avenge the table lacks', shown: minion('PLAIN', 1, 1, { avenge: true }), unknown: 1 },
    { name: 'an avenge the table has', shown: minion('KNOWN_AVENGE', 1, 1, { avenge: true }), unknown: 0 },
    {
      name: 'one minion with several unknown effects',
      shown: minion('PLAIN', 1, 1, { avenge: true, rally: true, deathrattle: true }),
      unknown: 1,
    },
  ])('counts $name as $unknown on either side', ({ shown, unknown }) => {
    const mine = snapshot(side([shown]), side([]));
    const theirs = snapshot(side([]), side([shown]));
    expect([
      countUnknownEffects(mine, testPools, tables),
      countUnknownEffects(theirs, testPools, tables),
    ]).toEqual([unknown, unknown]);
  });

  it("counts effects that draw on the hand only on the opponent's sides, whose hand is unknown", () => {
    const warband = side([minion('HAND_DR', 1, 1, { deathrattle: true })], { trinkets: ['HAND_TRINKET'] });
    expect(countUnknownEffects(snapshot(warband, side([])), testPools, tables)).toBe(0);
    expect(countUnknownEffects(snapshot(side([]), warband), testPools, tables)).toBe(2);
  });

  it('counts a deity missing from the pool, and the Duos teammates as well', () => {
    const lost = side([], { deity: { dbfId: 12345, remaining: 3, attack: 1, health: 1 } });
    const found = side([], { deity: { dbfId: 900, remaining: 3, attack: 1, health: 1 } });
    const teammate = side([minion('PLAIN', 1, 1, { rally: true })]);
    const board = snapshot(lost, found, {
      duo: { me: { side: teammate, turn: 4 }, opponent: { side: lost, turn: 5 }, unseen: [] },
    });
    expect(countUnknownEffects(board, testPools, tables)).toBe(3);
  });
});
