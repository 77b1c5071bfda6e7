import { expect, it } from 'vitest';
import {
  describeFamily,
  expectModelled,
  forBoth,
  m,
  single,
  times,
  trinket,
  type EffectCase,
  type Probe,
} from './cases';
import { deaths } from './deaths';

const plains = (n: number) => times(n, '').map(() => m('PLAIN', 1, 1));
const killFrom = (first: number, n: number) => (t: Probe) =>
  t.kill(...Array.from({ length: n }, (_, i) => first + i));

const knights: EffectCase[] = [
  ...forBoth('BG25_008', (card, g) => ({
    name: 'arrives grown by the knights fallen before and in this combat, counting each once',
    me: [m('BG25_008', 2, 2), m(g === 1 ? 'BG25_009' : 'BG25_009_G', 1, 1), m('BG25_008', 1, 1)],
    mine: { counters: { knightsDead: 1 } },
    act: (t) => t.kill(0, 1),
    // r = 1 fallen before + 1 in this combat; the knight left on the board grows by the one death.
    board: [g === 1 ? 'BG25_008 10/6' : 'BG25_008_G 20/12', 'BG25_008 5/3'],
  })),
  ...forBoth('BG25_008', (card, g) => ({
    name: 'grows for each knight that dies beside it, not for others',
    me: [m(card, 2, 2), m('BG25_008_G', 1, 1), m('PLAIN', 1, 1)],
    act: (t) => t.kill(1, 2),
    board: [`${card} ${2 + 4 * g}/${2 + 2 * g}`],
  })),
];

const allyDeaths: EffectCase[] = [
  ...forBoth('BG25_013', (card, g) => ({
    name: 'gains attack for each ally that dies',
    me: [m(card, 1, 9), ...plains(2)],
    act: killFrom(1, 2),
    board: [`${card} ${1 + 2 * g}/9`],
  })),
  trinket('BG36_MagicItem_216', {
    name: 'when an Undead dies, knights grow, those on the board and those summoned later',
    me: [m('PLAIN', 1, 1), m('UNDEAD', 1, 1), m('BEAST', 1, 9)],
    act: (t) => {
      t.kill(0);
      t.summon('BG25_008');
      expect(t.board()).toEqual(['UNDEAD 1/1', 'BEAST 1/9', 'BG25_008 2/2']);
      t.kill(0);
      t.summon('BG25_008');
    },
    board: ['BEAST 1/9', 'BG25_008 6/4', 'BG25_008 6/4'],
  }),
  trinket('BG36_MagicItem_450', {
    name: 'buffs Beast friends when its own kind of minion dies',
    me: [m('BG36_205', 1, 1), m('PLAIN', 1, 1), m('BEAST', 1, 1), m('PLAIN', 1, 1)],
    act: (t) => {
      t.kill(1);
      t.kill(0);
    },
    board: ['BEAST 5/5', 'PLAIN 1/1'],
  }),
  trinket('BG30_MagicItem_442', {
    name: 'a Quilboar that had gems leaves them behind as a token, in its place',
    me: [
      m('QUILBOAR', 3, 3, { gems: { attack: 2, health: 0 } }),
      m('PLAIN', 1, 1),
      m('QUILBOAR', 3, 3),
      m('PLAIN', 1, 1, { gems: { attack: 4, health: 4 } }),
    ],
    act: (t) => t.kill(0, 2, 3),
    board: ['BG30_MagicItem_442t 2/1', 'PLAIN 1/1'],
  }),
  trinket('BG32_MagicItem_960', {
    name: 'once, summons the hand minion with the most health when an ally dies',
    me: [m('PLAIN', 1, 1), m('BEAST', 1, 1)],
    mine: { hand: [m('H1', 1, 5), m('H2', 9, 2)] },
    act: (t) => {
      t.kill(0);
      t.kill(0);
    },
    board: ['H1 1/5'],
    check: (t) => expect(t.mine.hand.map((minion) => minion.cardId)).toEqual(['H2']),
  }),
  trinket('BG35_MagicItem_430', {
    name: 'gems its own kind when a taunting ally dies',
    me: [m('PLAIN', 1, 1), m('PLAIN', 1, 1, { taunt: true }), m('BG24_707', 1, 1), m('BEAST', 1, 1)],
    act: (t) => {
      t.kill(0);
      t.kill(0);
    },
    board: ['BG24_707 2/2', 'BEAST 1/1'],
  }),
];

const avenges: EffectCase[] = [
  ...forBoth('BG34_403', (card, g) => ({
    name: 'every 5 deaths, a knight right of it that attacks at once',
    me: [m(card, 1, 9), ...plains(5)],
    act: killFrom(1, 5),
    board: [`${card} 1/9`, g === 1 ? 'BG25_008 2/2' : 'BG25_008_G 4/4'],
    check: (t) => expect(t.at(1).attackNow).toBe(true),
  })),
  ...forBoth('BG34_405', (card) => ({
    name: 'every 3 deaths a shield, and taunt while it lasts',
    me: [m(card, 1, 9), ...plains(3)],
    opponent: [m('ATTACKER', 1, 50)],
    act: (t) => {
      killFrom(1, 3)(t);
      expect(t.board()).toEqual([`${card} 1/9 taunt shield`]);
      t.hit(0, 1);
    },
    board: [`${card} 1/9`],
  })),
  single('BG34_405', {
    name: 'keeps a taunt of its own when the shield breaks',
    me: [m('BG34_405', 1, 9, { taunt: true }), ...plains(3)],
    opponent: [m('ATTACKER', 1, 50)],
    act: (t) => {
      killFrom(1, 3)(t);
      t.hit(0, 1);
    },
    board: ['BG34_405 1/9 taunt'],
  }),
  ...['BG32_324', 'BG36_848'].flatMap((id) =>
    forBoth(id, (card) => ({
      name: 'counts down without a combat effect',
      me: [m(card, 1, 9, { avenge: true }), m('PLAIN', 1, 1)],
      act: (t) => {
        t.at(0).avenge = 1;
        t.kill(1);
      },
      board: [`${card} 1/9`],
      check: (t) => expect(t.at(0).avenge).toBe(99),
    })),
  ),
  trinket('BG32_MagicItem_860', {
    name: 'every 5 deaths, a taunting beetle',
    me: plains(6),
    act: killFrom(0, 5),
    board: ['PLAIN 1/1', 'BG28_603t 1/1 taunt'],
  }),
  trinket('BG32_MagicItem_860t', {
    name: 'every 7 deaths, two taunting beetles',
    me: plains(7),
    act: killFrom(0, 7),
    board: times(2, 'BG28_603t 1/1 taunt'),
  }),
  trinket('BG32_MagicItem_864', {
    name: 'every 2 deaths, friends +1/+1',
    me: plains(3),
    act: killFrom(0, 2),
    board: ['PLAIN 2/2'],
  }),
  trinket('BG32_MagicItem_864t', {
    name: 'every 2 deaths, friends +4/+4',
    me: plains(3),
    act: killFrom(0, 2),
    board: ['PLAIN 5/5'],
  }),
  trinket('BG35_MagicItem_849', {
    name: "every 3 deaths, a Dragon other than the rightmost friend gains that friend's attack",
    me: [m('DRAGON', 1, 1), m('DRAGON', 1, 1), ...plains(3), m('DRAGON', 7, 9)],
    act: killFrom(2, 3),
    boardAnyOrder: ['DRAGON 8/1', 'DRAGON 1/1', 'DRAGON 7/9'],
  }),
  trinket('BG30_MagicItem_864', {
    name: 'every 3 deaths, friends +4/+5, then 1 damage to each',
    me: [...plains(3), m('PLAIN', 1, 1, { divineShield: true }), m('PLAIN', 1, 1)],
    act: killFrom(0, 3),
    board: ['PLAIN 5/6', 'PLAIN 5/5'],
  }),
  trinket('BG32_MagicItem_415', {
    name: 'every 2 deaths, triggers the battlecry of a friend that has one',
    me: [...plains(2), m('BG33_830', 1, 1), m('BG33_830', 1, 1)],
    act: killFrom(0, 2),
    check: (t) => expect(t.counter('tavernSpellAttack')).toBe(1),
  }),
  trinket('BG30_MagicItem_410', {
    name: 'every 3 deaths, a higher blood-gem bonus',
    me: plains(4),
    act: killFrom(0, 3),
    check: (t) => expect(t.mine.gem).toEqual({ attack: 0, health: 1 }),
  }),
];

const emptyBoard: EffectCase[] = [
  trinket('BG32_MagicItem_907', {
    name: 'once, brings back the first Demon that died when the board empties',
    me: [m('PLAIN', 1, 1), m('DEMON', 4, 6), m('DEMON', 9, 9)],
    act: (t) => {
      t.kill(0, 1);
      t.kill(0);
      expect(t.board()).toEqual(['DEMON 4/6']);
      t.kill(0);
    },
    board: [],
  }),
  trinket('BG35_MagicItem_732', {
    name: 'brings back every minion that died at the start when the board empties',
    me: [m('PLAIN', 1, 1)],
    mine: { diedAtStart: [m('DRAGON', 4, -2, { diedBy: 'X' }), m('BEAST', 2, 3)] },
    act: (t) => t.kill(0),
    board: ['DRAGON 4/3', 'BEAST 2/3'],
  }),
];

const deity = { dbfId: 900, remaining: 1, attack: 5, health: 7 };
const byNumber = (a: number, b: number) => a - b;
const awakening: EffectCase[] = [
  ...forBoth('BGFYM_000', (card, g) => ({
    name: 'shares its stats out among its friends when it awakens',
    me: [m('ABERRATION', 1, 1), m('PLAIN', 1, 1), m('BEAST', 1, 1)],
    mine: { deity: { ...deity, dbfId: g === 1 ? 900 : 901 } },
    act: (t) => t.kill(0),
    check: (t) => {
      const [risen, ...friends] = t.mine.board;
      // The card's base beyond 1/1 comes off the stored stats.
      expect(risen!.cardId).toBe(card);
      const attack = risen!.attack * g;
      const health = risen!.health * g;
      expect(friends.map((minion) => minion.attack - 1).sort(byNumber)).toEqual([
        Math.floor(attack / 2),
        Math.ceil(attack / 2),
      ]);
      expect(friends.map((minion) => minion.health - 1).sort(byNumber)).toEqual([
        Math.floor(health / 2),
        Math.ceil(health / 2),
      ]);
    },
  })),
];

describeFamily(
  'deaths and avenge',
  deaths,
  {
    knights,
    'an ally dies': allyDeaths,
    avenge: avenges,
    'the board empties': emptyBoard,
    'a deity awakens': awakening,
  },
  () =>
    it('avenge entries count as modelled', () => {
      const shownMinions = avenges.filter((c) => c.me[0]!.avenge).map((c) => c.me[0]!);
      expect(shownMinions.length).toBe(4);
      expectModelled(shownMinions);
    }),
);
