import { expect, it } from 'vitest';
import {
  describeFamily,
  expectModelled,
  forBoth,
  forPair,
  idsWhere,
  m,
  showing,
  single,
  times,
  type EffectCase,
  type Probe,
} from './cases';
import { nothing } from './kit';
import { rallies } from './rallies';

const strike0 = (t: Probe) => t.strike(0);
const sum = (values: number[]) => values.reduce((a, b) => a + b, 0);

const selfAndFriends: EffectCase[] = [
  ...forBoth('BG29_888', (card, g) => ({
    name: 'gains attack before its blow lands',
    me: [m(card, 1, 5)],
    act: strike0,
    board: [`${card} ${1 + 2 * g}/5`],
    enemy: [`WALL 0/${49 - 2 * g}`],
  })),
  ...forBoth('BG34_604', (card, g) => ({
    name: "gains the target's attack",
    me: [m(card, 1, 20)],
    opponent: [m('BIG', 3, 50)],
    act: strike0,
    board: [`${card} ${1 + 3 * g}/17`],
  })),
  ...forBoth('BG33_318', (card, g) => ({
    name: 'makes g Murloc friends venomous',
    me: [m(card, 1, 9), m('MURLOC', 1, 1), m('MURLOC', 1, 1), m('MURLOC', 1, 1, { poisonous: true })],
    act: strike0,
    check: (t) => expect(t.mine.board.filter((minion) => minion.venomous).length).toBe(g),
  })),
  ...forBoth('BG34_140', (card, g) => ({
    name: 'summons the g Murlocs of the hand with the most attack, right of itself',
    me: [m(card, 1, 9), m('PLAIN', 1, 1)],
    mine: { hand: [m('MURLOC', 2, 2), m('BEAST', 9, 9), m('MURLOC', 5, 1)] },
    act: strike0,
    board: [`${card} 1/9`, ...['MURLOC 5/1', 'MURLOC 2/2'].slice(0, g), 'PLAIN 1/1'],
  })),
  ...forBoth('BG36_200', (card, g) => ({
    name: 'summons g tokens right of itself',
    me: [m(card, 1, 9), m('PLAIN', 1, 1)],
    act: strike0,
    board: [`${card} 1/9`, ...times(g, 'BG36_200t 1/1'), 'PLAIN 1/1'],
  })),
  ...forBoth('BG36_210', (card, g) => ({
    name: 'summons a lobster right of itself',
    me: [m(card, 1, 9)],
    act: strike0,
    board: [`${card} 1/9`, g === 1 ? 'BG36_202 2/2' : 'BG36_202_G 4/4'],
  })),
  ...forBoth('BG36_207', (card, g) => ({
    name: 'buffs every friend',
    me: [m(card, 1, 9), m('PLAIN', 1, 1)],
    act: strike0,
    board: [`${card} 1/9`, `PLAIN ${1 + 4 * g}/${1 + g}`],
  })),
  ...forBoth('BG36_211', (card, g) => ({
    name: 'buffs the Beasts, itself among them, when it strikes',
    me: [m(card, 1, 9), m('BEAST', 1, 1), m('PLAIN', 1, 1)],
    act: strike0,
    board: [`${card} ${1 + 2 * g}/${9 + g}`, `BEAST ${1 + 2 * g}/${1 + g}`, 'PLAIN 1/1'],
  })),
  ...forBoth('BG36_211', (card, g) => ({
    name: 'buffs the Beasts when a Beast ally strikes, not when another does',
    me: [m('BEAST', 1, 9), m('PLAIN', 1, 9), m(card, 1, 9)],
    act: (t) => {
      t.strike(0);
      t.strike(1);
    },
    board: [`BEAST ${1 + 2 * g}/${9 + g}`, 'PLAIN 1/9', `${card} ${1 + 2 * g}/${9 + g}`],
  })),
  ...forBoth('BG36_241', (card, g) => ({
    name: 'casts g tavern spells: twice on Dragons, once more on shields',
    me: [m(card, 1, 9), m('PLAIN', 1, 1), m('DRAGON', 1, 1), m('PLAIN', 1, 1, { divineShield: true })],
    mine: { counters: { tavernSpellAttack: 1 } },
    act: strike0,
    // One spell is +4/+2 with the counter.
    board: [
      `${card} ${1 + 4 * g}/${9 + 2 * g}`,
      `PLAIN ${1 + 4 * g}/${1 + 2 * g}`,
      `DRAGON ${1 + 8 * g}/${1 + 4 * g}`,
      `PLAIN ${1 + 8 * g}/${1 + 4 * g} shield`,
    ],
  })),
  ...forBoth('BG34_320', (card, g) => ({
    name: 'buffs the first minion of each tribe met',
    me: [m(card, 1, 9), m('BEAST', 1, 1), m('BEAST', 1, 1), m('DRAGON', 1, 1)],
    act: strike0,
    check: (t) => {
      const attacks = t.mine.board.map((minion) => minion.attack);
      expect(attacks.filter((attack) => attack === 1 + 15 * g).length).toBe(2);
      expect(t.mine.board.find((minion) => minion.cardId === 'DRAGON')!.attack).toBe(1 + 15 * g);
    },
  })),
  ...forBoth('BG36_849', (card) => ({
    name: 'gains a divine shield before the blow',
    me: [m(card, 1, 9)],
    opponent: [m('BIG', 3, 50)],
    act: strike0,
    board: [`${card} 1/9`],
  })),
  ...forBoth('BGDUO_701', (card, g) => ({
    name: 'buffs the waiting deity',
    me: [m(card, 1, 9)],
    mine: { deity: { dbfId: 900, remaining: 3, attack: 5, health: 5 } },
    act: strike0,
    check: (t) => expect([t.mine.deity!.attack, t.mine.deity!.health]).toEqual([5 + 4 * g, 5 + 4 * g]),
  })),
];

const gems: EffectCase[] = [
  ...forBoth('BG20_104', (card, g) => ({
    name: 'gems every friend',
    me: [m(card, 1, 9), m('PLAIN', 1, 1), m('BEAST', 2, 2)],
    act: strike0,
    board: [`${card} 1/9`, `PLAIN ${1 + g}/${1 + g}`, `BEAST ${2 + g}/${2 + g}`],
  })),
  ...forBoth('BG33_883', (card, g) => ({
    name: 'gems itself, 4g times, raised by the gem bonus',
    me: [m(card, 1, 9)],
    mine: { counters: { gemAttack: 1 } },
    act: strike0,
    board: [`${card} ${1 + 8 * g}/${9 + 4 * g}`],
  })),
  ...forBoth('BG33_886', (card, g) => ({
    name: 'gems itself',
    me: [m(card, 1, 9)],
    act: strike0,
    board: [`${card} ${1 + g}/${9 + g}`],
  })),
  ...forBoth('BG33_885', (card, g) => ({
    name: 'raises the gem bonus',
    me: [m(card, 1, 9)],
    act: strike0,
    check: (t) => expect(t.mine.gem).toEqual({ attack: g, health: 2 * g }),
  })),
];

const onTheTarget: EffectCase[] = [
  ...forBoth('BG25_016', (card) => ({
    name: 'strips the target of taunt and reborn',
    me: [m(card, 1, 9)],
    opponent: [m('WALL', 0, 50, { taunt: true, reborn: true })],
    act: strike0,
    enemy: ['WALL 0/49'],
  })),
  ...forBoth('BG27_017', (card, g) => ({
    name: 'hits the target and one neighbour, both when golden, before the blow',
    me: [m(card, 3, 9)],
    opponent: [m('A', 0, 20), m('B', 0, 20, { taunt: true }), m('C', 0, 20)],
    act: strike0,
    check: (t) => {
      const [a, b, c] = t.theirs.board.map((minion) => minion.health);
      expect([b, sum([a!, c!])]).toEqual([14, 40 - 3 * g]);
    },
  })),
  ...forBoth('BG36_333', (card, g) => ({
    name: 'a copy strikes first; when it kills the target the attacker is spared',
    me: [m(card, 3, 4)],
    opponent: [m('TARGET', 1, 3, { taunt: true }), m('OTHER', 0, 50)],
    act: strike0,
    board: [`${card} 3/4`, `BG30_MagicItem_442t ${3 * g}/${4 * g - 1}`],
    enemy: ['OTHER 0/50'],
  })),
  single('BG36_333', {
    name: 'when the copy does not kill the target, the attacker still strikes',
    me: [m('BG36_333', 3, 4)],
    opponent: [m('TARGET', 1, 9)],
    act: strike0,
    board: ['BG36_333 3/3', 'BG30_MagicItem_442t 3/3'],
    enemy: ['TARGET 1/3'],
  }),
];

const onOthers: EffectCase[] = [
  ...forBoth('BG33_840', (card, g) => ({
    name: 'buffs Beast friends and hands them the rally',
    me: [m(card, 1, 9), m('BEAST', 1, 1), m('PLAIN', 1, 1)],
    act: strike0,
    board: [`${card} 1/9`, `BEAST ${1 + 3 * g}/1`, 'PLAIN 1/1'],
    check: (t) => expect(t.at(1).enchantments).toEqual([g === 1 ? 'BG33_840e2' : 'BG33_840_Ge2']),
  })),
  ...forPair('BGS_078', 'TB_BaconUps_135', (card, g) => ({
    name: 'triggers the deathrattle of the first friend with one, g times',
    me: [m(card, 1, 9), m('PLAIN', 1, 1), m('BG31_803', 2, 2), m('BG28_300', 2, 2)],
    act: strike0,
    board: [`${card} 1/9`, 'PLAIN 1/1', 'BG31_803 2/2', ...times(g, 'BG28_603t 1/1'), 'BG28_300 2/2'],
  })),
  ...forBoth('BG36_209', (card, g) => ({
    name: 'makes beetles stronger when it strikes',
    me: [m(card, 1, 9), m('BG28_603t', 1, 1)],
    act: strike0,
    board: [`${card} 1/9`, `BG28_603t ${1 + 4 * g}/${1 + 4 * g}`],
  })),
  ...forBoth('BG36_209', (card, g) => ({
    name: 'makes beetles stronger after an ally strikes, summoned ones too',
    me: [m('PLAIN', 1, 9), m(card, 1, 9)],
    act: (t) => {
      t.strike(0);
      t.summon('BG28_603t');
    },
    board: ['PLAIN 1/9', `${card} 1/9`, `BG28_603t ${1 + 4 * g}/${1 + 4 * g}`],
  })),
];

const ench = (id: string) => m('BEAST', 1, 9, { enchantments: [id] });

const enchantments: EffectCase[] = [
  ...[
    ['BG33_807e', 5],
    ['BG33_807_Ge', 10],
  ].map(([id, bonus]) =>
    single(id as string, {
      name: 'buffs the attacker’s friends',
      me: [ench(id as string), m('PLAIN', 1, 1)],
      act: strike0,
      board: ['BEAST 1/9', `PLAIN ${1 + (bonus as number)}/1`],
    }),
  ),
  ...[
    ['BG33_840e2', 3, 'BG33_840e2'],
    ['BG33_840_Ge2', 6, 'BG33_840_Ge2'],
  ].map(([id, bonus]) =>
    single(id as string, {
      name: 'passes the rally on to the Beast friends it buffs',
      me: [ench(id as string), m('BEAST', 1, 1), m('PLAIN', 1, 1)],
      act: strike0,
      board: ['BEAST 1/9', `BEAST ${1 + (bonus as number)}/1`, 'PLAIN 1/1'],
      check: (t) => expect(t.at(1).enchantments).toEqual([id]),
    }),
  ),
];

// Cards listed so that their rally does not count as not modelled.
const noEffect: EffectCase[] = idsWhere(rallies, (entry) => entry.rally === nothing).map((id) =>
  single(id, {
    name: 'strikes without a combat effect',
    me: [showing(rallies, id, 'rally'), m('PLAIN', 1, 1)],
    act: strike0,
    check: (t) => expect(t.board().map((text) => text.split(' ')[1])).toEqual(['2/9', '1/1']),
  }),
);

describeFamily(
  'rallies',
  rallies,
  {
    'on itself and its friends': selfAndFriends,
    'blood gems': gems,
    'on the target': onTheTarget,
    'handing effects on': onOthers,
    enchantments,
    'without a combat effect': noEffect,
  },
  () => it('count as modelled', () => expectModelled(noEffect.map((c) => c.me[0]!))),
);
