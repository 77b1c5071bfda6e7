import { classic } from './classic';
import { describeFamily, forPair, m, single, times, WALL, type EffectCase } from './cases';

const kill0 = (t: { kill: (...i: number[]) => void }) => t.kill(0);

const plain: EffectCase[] = ['BGS_004', 'BGS_027', 'AT_121'].map((id) =>
  single(id, {
    name: 'fights as a plain minion',
    me: [m(id, 1, 1), m('PLAIN', 1, 1)],
    act: kill0,
    board: ['PLAIN 1/1'],
  }),
);

const deathrattles: EffectCase[] = [
  single('BOT_445', {
    name: 'leaves its token',
    me: [m('BOT_445', 1, 1)],
    act: kill0,
    board: ['BOT_445t 1/1'],
  }),
  single('EX1_556', {
    name: 'leaves its token',
    me: [m('EX1_556', 2, 3)],
    act: kill0,
    board: ['skele21 2/1'],
  }),
  single('KAR_005', {
    name: 'leaves its token',
    me: [m('KAR_005', 1, 1)],
    act: kill0,
    board: ['KAR_005a 3/2'],
  }),
  single('OG_216', {
    name: 'leaves two spiders',
    me: [m('OG_216', 3, 3)],
    act: kill0,
    board: times(2, 'OG_216a 1/1'),
  }),
  single('CFM_316', {
    name: 'leaves as many rats as its attack',
    me: [m('CFM_316', 3, 2)],
    act: kill0,
    board: times(3, 'CFM_316t 1/1'),
  }),
  single('BOT_312e', {
    name: 'a magnetised Replicating Menace leaves three Microbots',
    me: [m('CARRIER', 2, 2, { deathrattle: true, enchantments: ['BOT_312e'] })],
    act: kill0,
    board: times(3, 'BOT_312t 1/1'),
  }),
  ...forPair('BOT_606', 'TB_BaconUps_028', (card, g) => ({
    name: 'deals 4 to a random enemy minion, g times',
    me: [m(card, 2, 2)],
    opponent: [m('PLAIN', 1, 9)],
    act: kill0,
    enemy: [`PLAIN 1/${9 - 4 * g}`],
  })),
  ...forPair('OG_221', 'TB_BaconUps_014', (card, g) => ({
    name: 'gives a divine shield to g random friends',
    me: [m(card, 2, 1), m('PLAIN', 1, 1), m('PLAIN', 1, 1)],
    act: kill0,
    boardAnyOrder: g === 1 ? ['PLAIN 1/1 shield', 'PLAIN 1/1'] : times(2, 'PLAIN 1/1 shield'),
  })),
  single('BG_OG_221', {
    name: 'gives a divine shield to a random friend without one',
    me: [m('BG_OG_221', 2, 1), m('PLAIN', 1, 1, { divineShield: true }), m('PLAIN', 2, 2)],
    act: kill0,
    board: ['PLAIN 1/1 shield', 'PLAIN 2/2 shield'],
  }),
  ...forPair('OG_256', 'TB_BaconUps_025', (card, g) => ({
    name: 'gives friends +g/+g',
    me: [m(card, 2, 2), m('PLAIN', 1, 1)],
    act: kill0,
    board: [`PLAIN ${1 + g}/${1 + g}`],
  })),
  single('BG_OG_256', {
    name: 'gives friends +1/+1',
    me: [m('BG_OG_256', 2, 2), m('PLAIN', 1, 1)],
    act: kill0,
    board: ['PLAIN 2/2'],
  }),
  single('YOD_026', {
    name: 'gives its attack to a friend',
    me: [m('YOD_026', 2, 1), m('PLAIN', 1, 1)],
    act: kill0,
    board: ['PLAIN 3/1'],
  }),
];

const triggers: EffectCase[] = [
  ...forPair('EX1_531', 'TB_BaconUps_043', (card, g) => ({
    name: 'grows by +2g/+g when a friendly Beast dies, not for others',
    me: [m(card, 2, 2), m('BEAST', 1, 1), m('PLAIN', 1, 1)],
    act: (t) => t.kill(1, 2),
    board: [`${card} ${2 + 2 * g}/${2 + g}`],
  })),
  single('BGS_002', {
    name: 'deals 3 to a random enemy minion when a friendly Demon dies',
    me: [m('BGS_002', 3, 3), m('DEMON', 1, 1), m('PLAIN', 1, 1)],
    opponent: [m('PLAIN', 1, 9)],
    act: (t) => t.kill(1, 2),
    enemy: ['PLAIN 1/6'],
  }),
  single('EX1_509', {
    name: 'gains +1 attack when a Murloc is summoned',
    me: [m('EX1_509', 1, 2)],
    act: (t) => {
      t.summon('MURLOC');
      t.summon('PLAIN');
    },
    board: ['EX1_509 2/2', 'MURLOC 1/1', 'PLAIN 1/1'],
  }),
  single('GVG_062', {
    name: 'gains a divine shield when a Mech is summoned',
    me: [m('GVG_062', 6, 3)],
    act: (t) => void t.summon('BOT_445t'),
    board: ['GVG_062 6/3 shield', 'BOT_445t 1/1'],
  }),
  single('GIL_655', {
    name: 'gains +1 attack after a friend attacks',
    me: [m('GIL_655', 2, 7), m('PLAIN', 1, 1)],
    opponent: [WALL],
    act: (t) => t.strike(1),
    board: ['GIL_655 3/7', 'PLAIN 1/1'],
  }),
];

describeFamily('first-season minions', classic, { plain, deathrattles, triggers });
