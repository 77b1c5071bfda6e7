import { expect } from 'vitest';
import { attacks } from './attacks';
import {
  describeFamily,
  forBoth,
  forPair,
  idsWhere,
  m,
  single,
  trinket,
  type EffectCase,
  type Probe,
} from './cases';

const healths = (t: Probe) => t.theirs.board.map((minion) => minion.health);
/** Three enemies; the taunt in the middle takes every blow. */
const row = [m('A', 0, 20), m('B', 0, 20, { taunt: true }), m('C', 0, 20)];

const allies: EffectCase[] = [
  ...forBoth('BG29_816', (card, g) => ({
    name: 'buffs a Dragon ally as it strikes, not others',
    me: [m('DRAGON', 1, 9), m('PLAIN', 1, 9), m(card, 1, 9)],
    act: (t) => {
      t.strike(0);
      t.strike(1);
    },
    board: [`DRAGON ${1 + 3 * g}/${9 + g}`, 'PLAIN 1/9', `${card} 1/9`],
  })),
  ...forBoth('BG33_430', (card, g) => ({
    name: 'gems an ally as it strikes',
    me: [m('PLAIN', 1, 9), m(card, 1, 9)],
    act: (t) => t.strike(0),
    board: [`PLAIN ${1 + g}/${9 + g}`, `${card} 1/9`],
  })),
  ...forBoth('BG36_208', (card, g) => ({
    name: 'after an ally with a rally strikes, triggers the first deathrattle g times',
    me: [m('BG29_888', 1, 9), m('PLAIN', 1, 9), m('BG31_803', 2, 2), m(card, 1, 9)],
    act: (t) => {
      t.strike(0);
      t.strike(1); // no rally: nothing
    },
    board: ['BG29_888 3/9', 'PLAIN 1/9', 'BG31_803 2/2', ...Array(g).fill('BG28_603t 1/1'), `${card} 1/9`],
  })),
  ...forPair('BGS_110', 'TB_BaconUps_302', (card, g) => ({
    name: 'buffs a taunting ally that is struck',
    me: [m(card, 1, 9), m('GUARD', 0, 9, { taunt: true })],
    opponent: [m('ATTACKER', 1, 50)],
    act: (t) => t.strike(0, 1),
    board: [`${card} 1/9`, `GUARD ${3 * g}/8 taunt`],
  })),
  trinket('BG32_MagicItem_200', {
    name: 'buffs a Beast as it strikes, more each time',
    me: [m('BEAST', 1, 9), m('PLAIN', 1, 9), m('BEAST', 1, 9)],
    act: (t) => [0, 1, 2].forEach((i) => t.strike(i)),
    board: ['BEAST 4/9', 'PLAIN 1/9', 'BEAST 7/9'],
  }),
  trinket('BG32_MagicItem_363', {
    name: 'shields the first 3 Dragons to strike without a shield',
    me: [m('DRAGON', 1, 9, { divineShield: true }), ...Array.from({ length: 4 }, () => m('DRAGON', 1, 9))],
    act: (t) => [0, 1, 2, 3, 4].forEach((i) => t.strike(i)),
    board: [...Array(4).fill('DRAGON 1/9 shield'), 'DRAGON 1/9'],
  }),
  trinket('BG30_MagicItem_546', {
    name: 'gems the Quilboar after every second ally strike',
    me: [m('QUILBOAR', 1, 9), m('PLAIN', 1, 9), m('QUILBOAR', 1, 9)],
    act: (t) => {
      const seen: string[][] = [];
      for (let i = 0; i < 5; i++) {
        t.strike(i % 3);
        seen.push(t.board().filter((text) => text.startsWith('QUILBOAR')));
      }
      expect(seen.map((boards) => boards[0])).toEqual([
        'QUILBOAR 1/9',
        'QUILBOAR 2/10',
        'QUILBOAR 2/10',
        'QUILBOAR 3/11',
        'QUILBOAR 3/11',
      ]);
    },
    board: ['QUILBOAR 3/11', 'PLAIN 1/9', 'QUILBOAR 3/11'],
  }),
  trinket('BG36_MagicItem_201', {
    name: 'buffs a Beast as it strikes',
    me: [m('BEAST', 1, 9), m('PLAIN', 1, 9)],
    act: (t) => {
      t.strike(0);
      t.strike(1);
    },
    board: ['BEAST 5/11', 'PLAIN 1/9'],
  }),
];

const itself: EffectCase[] = [
  ...forBoth('BG36_102', (card, g) => ({
    name: 'after striking, hits the enemy with the most health',
    me: [m(card, 2, 9)],
    opponent: [m('A', 0, 5, { taunt: true }), m('B', 0, 10), m('C', 0, 4), m('D', 0, 10)],
    act: (t) => t.strike(0),
    check: (t) => {
      const [a, b, c, d] = healths(t);
      expect([a, c, [b!, d!].sort((x, y) => x - y)]).toEqual([3, 4, [10 - 2 * g, 10]]);
    },
  })),
  single('BGS_126', {
    name: 'overkill spills onto one neighbour',
    me: [m('BGS_126', 10, 9)],
    opponent: [m('A', 0, 20), m('B', 0, 2, { taunt: true }), m('C', 0, 20)],
    act: (t) => t.strike(0),
    check: (t) => expect(healths(t).sort((a, b) => a - b)).toEqual([12, 20]),
  }),
  single('TB_BaconUps_166', {
    name: 'overkill spills onto both neighbours',
    me: [m('TB_BaconUps_166', 10, 9)],
    opponent: [m('A', 0, 20), m('B', 0, 2, { taunt: true }), m('C', 0, 20)],
    act: (t) => t.strike(0),
    check: (t) => expect(healths(t)).toEqual([12, 12]),
  }),
  ...idsWhere(attacks, (entry) => entry.cleave === true).map((id) =>
    single(id, {
      name: 'cleaves',
      me: [m(id, 3, 9)],
      opponent: row,
      act: (t) => t.strike(0),
      check: (t) => expect(healths(t)).toEqual([17, 17, 17]),
    }),
  ),
];

describeFamily('attack hooks', attacks, { 'around an ally’s strike': allies, 'its own strike': itself });
