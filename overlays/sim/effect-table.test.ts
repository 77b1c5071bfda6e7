import { describe, expect, it } from 'vitest';
import { effectTables } from './effect-table';
import { seededRandom } from './random';
import { simulateCombats } from './simulate';
import type { SnapshotMinion } from '../../ui/game/bg/combat-snapshot';
import { tableLookup, tablePools } from './table/fixture-cards';
import { mergeFamilies, nothing } from './table/kit';
import { minion, side, snapshot } from './test-boards';
import { countUnknownEffects } from './unknown-effects';

describe('the effect table', () => {
  it('joins the parts a card has in several families, and refuses a hook given twice', () => {
    const deathrattle = { cards: { CARD: { deathrattle: nothing } }, enchantments: {} };
    const rally = { cards: { CARD: { rally: nothing } }, enchantments: {} };
    const joined = mergeFamilies([deathrattle, rally]).cards.get('CARD')!;
    expect(Object.keys(joined).sort()).toEqual(['deathrattle', 'rally']);
    expect(() => mergeFamilies([deathrattle, rally, deathrattle])).toThrow('CARD: deathrattle');
  });

  it('is what the simulator plays with unless told otherwise', () => {
    // The deathrattle's beetle is all that is left after the trade.
    const board = snapshot(side([minion('BG31_803', 2, 1)]), side([minion('ENEMY', 1, 2)]));
    const odds = simulateCombats(board, tableLookup, { runs: 20, random: seededRandom(3) });
    expect([odds.win, odds.tie]).toEqual([1, 0]);
  });
});

describe('countUnknownEffects with the table', () => {
  const shown = (cardId: string, extra: Partial<SnapshotMinion>) => minion(cardId, 1, 1, extra);
  const known = [
    shown('BG31_803', { deathrattle: true }),
    shown('BG29_888_G', { rally: true }),
    shown('BG34_403', { avenge: true }),
    shown('PLAIN', { deathrattle: true, enchantments: ['BG35_MagicItem_740e2'] }),
    shown('PLAIN', { rally: true, enchantments: ['BG33_807e'] }),
    shown('BG21_HERO_030t', { deathrattle: true }),
  ];
  const unknown = [
    shown('NEW_DEATHRATTLE', { deathrattle: true }),
    shown('BG31_803', { rally: true }),
    shown('BG29_888', { avenge: true }),
    shown('PLAIN', { deathrattle: true, enchantments: ['NEW_ENCHANTMENT'] }),
  ];
  const warband = side(
    [...known.slice(0, 3), ...unknown.slice(0, 2), ...known.slice(3), ...unknown.slice(2)],
    {
      trinkets: ['BG32_MagicItem_960', 'BG35_MagicItem_701'],
    },
  );

  it('counts only the unknown effects on the user’s side', () => {
    expect(countUnknownEffects(snapshot(warband, side([])), tablePools, effectTables)).toBe(unknown.length);
  });

  it("counts effects that draw on the hand on the opponent's side, whose hand is not known", () => {
    // The hero token's deathrattle and the trinket both take minions from the hand.
    expect(countUnknownEffects(snapshot(side([]), warband), tablePools, effectTables)).toBe(
      unknown.length + 2,
    );
  });
});
