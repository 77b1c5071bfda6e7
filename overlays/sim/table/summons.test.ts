import { expect } from 'vitest';
import { describeFamily, forBoth, m, single, times, trinket, type EffectCase } from './cases';
import { summons } from './summons';

const reactions: EffectCase[] = [
  ...forBoth('BG26_802', (card, g) => ({
    name: 'gives a summoned Beast its attack again, g times',
    me: [m(card, 1, 1)],
    act: (t) => {
      t.summon('BG19_010');
      t.summon('PLAIN');
    },
    board: [`${card} 1/1`, `BG19_010 ${2 + 2 * g}/2`, 'PLAIN 1/1'],
  })),
  ...forBoth('BG35_602', (card, g) => ({
    name: 'buffs each summoned Beast by 3g more than the last',
    me: [m(card, 1, 1)],
    act: (t) => ['BEAST', 'PLAIN', 'BEAST'].forEach((id) => t.summon(id)),
    board: [`${card} 1/1`, `BEAST ${1 + 3 * g}/1`, 'PLAIN 1/1', `BEAST ${1 + 6 * g}/1`],
  })),
  single('BG35_602', {
    name: 'starts from the bonus the game kept in its script numbers',
    me: [m('BG35_602', 1, 1, { script: [2, 5] })],
    act: (t) => ['BEAST', 'BEAST'].forEach((id) => t.summon(id)),
    board: ['BG35_602 1/1', 'BEAST 6/1', 'BEAST 9/1'],
  }),
  ...forBoth('BG34_322', (card, g) => ({
    name: 'gives its stats, g times, to the next 3 minions summoned',
    me: [m(card, 2, 3)],
    act: (t) => [1, 2, 3, 4].forEach(() => t.summon('PLAIN')),
    board: [`${card} 2/3`, ...times(3, `PLAIN ${1 + 2 * g}/${1 + 3 * g}`), 'PLAIN 1/1'],
  })),
  ...forBoth('BG21_008', (card, g) => ({
    name: 'gives another Murloc, itself included, health when a Murloc is summoned',
    me: [m(card, 1, 1), m('PLAIN', 1, 1)],
    act: (t) => {
      t.summon('MURLOC');
      t.summon('PLAIN');
      expect(t.board()).toEqual([`${card} 1/${1 + 2 * g}`, 'PLAIN 1/1', 'MURLOC 1/1', 'PLAIN 1/1']);
      t.summon('MURLOC');
    },
    // The second Murloc buffs one of the two that were there, never itself.
    check: (t) => {
      const murlocs = t.mine.board.filter((minion) => minion.cardId !== 'PLAIN');
      expect(murlocs.map((minion) => minion.health - 1)).toSatisfy(
        (gains: number[]) => gains[2] === 0 && gains[0]! + gains[1]! === 4 * g && gains[0]! >= 2 * g,
      );
    },
  })),
  trinket('BG32_MagicItem_301', {
    name: 'shields summoned Murlocs',
    me: [],
    act: (t) => ['MURLOC', 'PLAIN'].forEach((id) => t.summon(id)),
    board: ['MURLOC 1/1 shield', 'PLAIN 1/1'],
  }),
  trinket('BG35_MagicItem_871', {
    name: 'buffs summoned Beasts',
    me: [],
    act: (t) => ['BEAST', 'PLAIN'].forEach((id) => t.summon(id)),
    board: ['BEAST 7/7', 'PLAIN 1/1'],
  }),
  trinket('BG30_MagicItem_886', {
    name: 'shields the first 5 minions summoned',
    me: [],
    act: (t) => times(6, 'PLAIN').forEach((id) => t.summon(id)),
    board: [...times(5, 'PLAIN 1/1 shield'), 'PLAIN 1/1'],
  }),
  trinket('BG30_MagicItem_540', {
    name: 'gives a summoned Beast its attack again',
    me: [],
    act: (t) => ['BG19_010', 'PLAIN'].forEach((id) => t.summon(id)),
    board: ['BG19_010 4/2', 'PLAIN 1/1'],
  }),
];

// Each arrives grown by a side counter: per count, +attack·g/+health·g on the card's g/g.
const arrivals: EffectCase[] = (
  [
    ['BG35_342', 'deathrattles', 4, 2],
    ['BG35_921', 'tavernSpells', 2, 1],
    ['BG36_524', 'goldenPlayed', 7, 7],
  ] as const
).flatMap(([id, counter, attack, health]) =>
  forBoth(id, (card, g) => ({
    name: `arrives grown by the ${counter} counter`,
    me: [],
    mine: { counters: { [counter]: 2 } },
    act: (t) => t.summon(card),
    board: [`${card} ${g + 2 * attack * g}/${g + 2 * health * g}`],
  })),
);

describeFamily('summon hooks', summons, { 'reacting to a summon': reactions, 'summoned itself': arrivals });
