import { expect } from 'vitest';
import { battlecries } from './battlecries';
import { describeFamily, forBoth, forPair, m, single, trinket, type EffectCase, type Probe } from './cases';

const cry0 = (t: Probe) => t.battlecry(0);
const deity = { dbfId: 900, remaining: 3, attack: 5, health: 5 };
const deityStats = (t: Probe) => [t.mine.deity!.attack, t.mine.deity!.health];

const own: EffectCase[] = [
  ...forBoth('BG25_011', (card, g) => ({
    name: 'buffs the Undead on the board and those summoned later',
    me: [m(card, 1, 1), m('UNDEAD', 1, 1), m('PLAIN', 1, 1)],
    act: (t) => {
      t.battlecry(0);
      t.summon('BG_ICC_026t');
    },
    board: [`${card} 1/1`, `UNDEAD ${1 + g}/1`, 'PLAIN 1/1', `BG_ICC_026t ${1 + g}/1`],
  })),
  ...forBoth('BG26_963', (card, g) => ({
    name: 'buffs Dragon friends',
    me: [m(card, 1, 1), m('DRAGON', 1, 1), m('PLAIN', 1, 1)],
    act: cry0,
    board: [`${card} 1/1`, `DRAGON ${1 + g}/${1 + g}`, 'PLAIN 1/1'],
  })),
  ...forBoth('BG31_148', (card, g) => ({
    name: 'buffs every friend',
    me: [m(card, 1, 1), m('DRAGON', 1, 1), m('PLAIN', 1, 1)],
    act: cry0,
    board: [`${card} 1/1`, `DRAGON ${1 + 3 * g}/${1 + 2 * g}`, `PLAIN ${1 + 3 * g}/${1 + 2 * g}`],
  })),
  ...forBoth('BG31_149', (card, g) => ({
    name: 'gains g keywords it lacks, never poisonous',
    me: [m(card, 1, 1, { taunt: true, divineShield: true })],
    act: cry0,
    check: (t) => {
      const self = t.at(0);
      const gained = (['windfury', 'venomous', 'reborn', 'stealth'] as const).filter((k) => self[k]);
      expect([gained.length, self.taunt, self.divineShield, self.poisonous]).toEqual([g, true, true, false]);
    },
  })),
  ...forBoth('BG26_814', (card, g) => ({
    name: 'gives a Pirate friend health',
    me: [m(card, 1, 1), m('PIRATE', 1, 1), m('PIRATE', 1, 1), m('PLAIN', 1, 1)],
    act: cry0,
    boardAnyOrder: [`${card} 1/1`, `PIRATE 1/${1 + 2 * g}`, 'PIRATE 1/1', 'PLAIN 1/1'],
  })),
  ...forBoth('BG33_830', (card, g) => ({
    name: 'makes tavern spells stronger',
    me: [m(card, 1, 1)],
    act: cry0,
    check: (t) => expect(t.counter('tavernSpellAttack')).toBe(g),
  })),
  ...['BG28_303', 'BG32_340'].flatMap((id) =>
    forBoth(id, (card) => ({
      name: 'destroys an Undead friend',
      me: [m(card, 1, 1), m('UNDEAD', 1, 1), m('UNDEAD', 1, 1), m('PLAIN', 1, 1)],
      act: cry0,
      board: [`${card} 1/1`, 'UNDEAD 1/1', 'PLAIN 1/1'],
    })),
  ),
  ...forBoth('BG36_110', (card, g) => ({
    name: 'buffs the waiting deity, whatever its script numbers',
    me: [m(card, 1, 1, { script: [9, 9] })],
    mine: { deity },
    act: cry0,
    check: (t) => expect(deityStats(t)).toEqual([5 + 2 * g, 5 + g]),
  })),
  ...forBoth('BGDUO_701', (card, g) => ({
    name: 'buffs the waiting deity',
    me: [m(card, 1, 1)],
    mine: { deity },
    act: cry0,
    check: (t) => expect(deityStats(t)).toEqual([5 + 4 * g, 5 + 4 * g]),
  })),
  ...forBoth('BG31_801', (card, g) => ({
    name: 'makes beetles stronger, those on the board and those summoned later',
    me: [m(card, 1, 1), m('BG28_603t', 1, 1)],
    act: (t) => {
      t.battlecry(0);
      t.summon('BG28_603t');
    },
    board: [`${card} 1/1`, ...Array(2).fill(`BG28_603t ${1 + 2 * g}/${1 + g}`)],
  })),
  ...forBoth('BG23_017', (card, g) => ({
    name: 'raises the blood-gem bonus',
    me: [m(card, 1, 1)],
    act: cry0,
    check: (t) => expect(t.mine.gem).toEqual({ attack: 2 * g, health: g }),
  })),
];

const echoes: EffectCase[] = [
  ...(
    [
      ['BG_LOE_077', 2],
      ['TB_BaconUps_045', 3],
    ] as const
  ).map(([id, n]) =>
    single(id, {
      name: `runs allies' battlecries ${n} times`,
      me: [m('BG33_830', 1, 1), m(id, 1, 1)],
      act: cry0,
      check: (t) => expect([t.counter('tavernSpellAttack'), t.counter('battlecries')]).toEqual([n, n]),
    }),
  ),
  ...forPair('BGS_041', 'TB_BaconUps_109', (card, g) => ({
    name: 'after each battlecry, Dragons and itself grow',
    me: [m('BG33_830', 1, 1), m(card, 1, 1), m('DRAGON', 1, 1)],
    act: cry0,
    board: ['BG33_830 1/1', `${card} ${1 + 2 * g}/${1 + 2 * g}`, `DRAGON ${1 + 2 * g}/${1 + 2 * g}`],
  })),
  trinket('BG36_MagicItem_203', {
    name: 'after each battlecry, the leftmost and rightmost friends grow',
    me: [m('PLAIN', 1, 1), m('BG33_830', 1, 1), m('BEAST', 1, 1)],
    act: (t) => t.battlecry(1),
    board: ['PLAIN 6/6', 'BG33_830 1/1', 'BEAST 6/6'],
  }),
  trinket('BG36_MagicItem_203', {
    name: 'a lone friend grows once',
    me: [m('BG33_830', 1, 1)],
    act: cry0,
    board: ['BG33_830 6/6'],
  }),
];

describeFamily('battlecry triggers', battlecries, {
  'triggered battlecries': own,
  'battlecries repeated and answered': echoes,
});
