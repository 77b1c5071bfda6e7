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
  trinket,
  type EffectCase,
} from './cases';
import { deathrattles } from './deathrattles';
import { nothing } from './kit';

const deity = { dbfId: 900, remaining: 5, attack: 5, health: 5 };
const kill0 = (t: { kill: (...i: number[]) => void }) => t.kill(0);
const deityStats = (t: { mine: { deity: { attack: number; health: number } | null } }) => [
  t.mine.deity!.attack,
  t.mine.deity!.health,
];

const summoners: EffectCase[] = [
  ...['BG31_803', 'BG31_801', 'BG36_209'].flatMap((id) =>
    forBoth(id, (card, g) => ({
      name: 'leaves g beetles in its place',
      me: [m('PLAIN', 1, 1), m(card, 2, 2)],
      act: (t) => t.kill(1),
      board: ['PLAIN 1/1', ...times(g, 'BG28_603t 1/1')],
    })),
  ),
  ...forBoth('BG31_809', (card, g) => ({
    name: 'makes beetles stronger, those on the board and those it summons',
    me: [m(card, 2, 2), m('BG28_603t', 1, 1)],
    act: kill0,
    board: times(g + 1, `BG28_603t ${1 + 5 * g}/${1 + 5 * g}`),
  })),
  ...forBoth('BG29_611', (card, g) => ({
    name: 'summons its token, another for the golden card',
    me: [m(card, 2, 2)],
    act: kill0,
    board: [g === 1 ? 'BG_BOT_312t 1/1' : 'TB_BaconUps_032t 2/2'],
  })),
  ...forBoth('BG28_300', (card, g) => ({
    name: 'summons 2g tokens',
    me: [m(card, 2, 2)],
    act: kill0,
    board: times(2 * g, 'BG_ICC_026t 1/1'),
  })),
  single('BG28_300_G', {
    name: 'summons only as many tokens as fit on the board',
    me: [m('BG28_300_G', 2, 2), ...times(5, '').map(() => m('PLAIN', 1, 1))],
    act: kill0,
    board: [...times(2, 'BG_ICC_026t 1/1'), ...times(5, 'PLAIN 1/1')],
  }),
  ...forBoth('BG30_125', (card, g) => ({
    name: 'summons 3g tokens',
    me: [m(card, 2, 2)],
    act: kill0,
    board: times(3 * g, 'BG_ICC_026t 1/1'),
  })),
  ...forBoth('BG25_010', (card, g) => ({
    name: 'summons g tokens with reborn',
    me: [m(card, 2, 2)],
    act: kill0,
    board: times(g, 'BG25_010t 1/1 reborn'),
  })),
  ...forBoth('BG36_116', (card, g) => ({
    name: 'summons g taunts, then every friend gains attack',
    me: [m(card, 2, 2), m('PLAIN', 1, 1)],
    act: kill0,
    board: [...times(g, `BGFYM_002t ${2 + g}/2 taunt`), `PLAIN ${1 + g}/1`],
  })),
  ...forBoth('BG35_604', (card, g) => ({
    name: 'summons two of its smaller kin, golden ones for the golden card',
    me: [m(card, 2, 2)],
    act: kill0,
    board: times(2, g === 1 ? 'BG19_010 2/2' : 'BG19_010_G 4/4'),
  })),
  ...forBoth('BG19_010', (card, g) => ({
    name: 'summons a taunting token',
    me: [m(card, 2, 2)],
    act: kill0,
    board: [g === 1 ? 'BG19_010t 1/1 taunt' : 'BG19_010_Gt 2/2 taunt'],
  })),
  ...forBoth('BG25_009', (card, g) => ({
    name: 'summons a knight',
    me: [m(card, 2, 2)],
    act: kill0,
    board: [g === 1 ? 'BG25_008 2/2' : 'BG25_008_G 4/4'],
  })),
  ...forBoth('BG31_999', (card) => ({
    name: 'brings back what its effect destroyed at the start, with base keywords and full health',
    me: [m(card, 2, 2)],
    mine: {
      diedAtStart: [
        // Recorded at 0 health: the copy takes the card's health.
        m('DRAGON', 5, 0, { diedBy: 'BG31_999_G', taunt: true }),
        m('PLAIN', 2, 4, { diedBy: 'BG31_999' }),
        m('BEAST', 7, 7, { diedBy: 'OTHER' }),
      ],
    },
    act: kill0,
    board: ['DRAGON 5/3 taunt', 'PLAIN 2/4'],
    check: (t) => expect(t.mine.diedAtStart.map((left) => left.cardId)).toEqual(['BEAST']),
  })),
  ...forBoth('BG21_HERO_030t', (card, g) => ({
    name: 'summons the g hand minions with the most health',
    me: [m(card, 2, 2), m('PLAIN', 1, 1)],
    mine: { hand: [m('H1', 1, 5), m('H2', 9, 2), m('H3', 3, 4)] },
    act: kill0,
    board: [...['H1 1/5', 'H3 3/4'].slice(0, g), 'PLAIN 1/1'],
  })),
  ...forPair('BGS_008', 'TB_BaconUps_057', (card, g) => ({
    name: 'summons 2g random minions with a deathrattle',
    me: [m(card, 2, 2)],
    act: kill0,
    board: times(2 * g, 'POOL_DR 1/1'),
  })),
  ...forPair('BGS_061', 'TB_BaconUps_141', (card, g) => ({
    name: 'summons a token that attacks at once',
    me: [m(card, 2, 2)],
    act: kill0,
    board: [g === 1 ? 'BGS_061t 1/1' : 'TB_BaconUps_141t 2/2'],
    check: (t) => expect(t.at(0).attackNow).toBe(true),
  })),
  ...forBoth('BGFYM_011', (card, g) => ({
    name: 'summons again the first 2g Aberrations that died, not the deity',
    me: [
      m('BGFYM_000', 9, 9),
      m('ABERRATION', 2, 3),
      m('ABERRATION', 4, 5),
      m('ABERRATION', 6, 7),
      m(card, 1, 1),
    ],
    mine: { deity: { ...deity, remaining: 9 } },
    act: (t) => {
      t.kill(0, 1, 2, 3);
      t.kill(0);
    },
    board: ['ABERRATION 2/3', 'ABERRATION 4/5', 'ABERRATION 6/7'].slice(0, 2 * g),
  })),
];

const buffs: EffectCase[] = [
  ...forPair('BGS_040', 'TB_BaconUps_154', (card, g) => ({
    name: 'shields 3g Dragon friends that have none',
    me: [m(card, 2, 2), ...times(4, '').map(() => m('DRAGON', 1, 1)), m('BEAST', 1, 1)],
    act: kill0,
    check: (t) => {
      const shielded = t.mine.board.filter((minion) => !minion.gone && minion.divineShield);
      expect(shielded.map((minion) => minion.cardId)).toEqual(times(Math.min(3 * g, 4), 'DRAGON'));
    },
  })),
  ...forBoth('BG25_022', (card, g) => ({
    name: 'buffs one Undead friend',
    me: [m(card, 2, 2), m('UNDEAD', 1, 1), m('UNDEAD', 1, 1), m('PLAIN', 1, 1)],
    act: kill0,
    boardAnyOrder: [`UNDEAD ${1 + g}/${1 + 2 * g}`, 'UNDEAD 1/1', 'PLAIN 1/1'],
  })),
  ...forBoth('BG36_202', (card, g) => ({
    name: 'buffs a Beast by one more step for each that died before',
    me: [m(card, 2, 2), m('BEAST', 1, 1), m('BEAST', 1, 1), m('PLAIN', 1, 1)],
    mine: { counters: { tastyLobster: 1 } },
    act: kill0,
    boardAnyOrder: [`BEAST ${1 + 4 * g}/${1 + 2 * g}`, 'BEAST 1/1', 'PLAIN 1/1'],
    check: (t) => expect(t.counter('tastyLobster')).toBe(2),
  })),
  ...forBoth('BG28_309', (card, g) => ({
    name: 'gives reborn to g Undead friends, not to its own kind',
    me: [m(card, 2, 2), m('UNDEAD', 1, 1), m('UNDEAD', 1, 1), m('BG28_309', 1, 1), m('PLAIN', 1, 1)],
    act: kill0,
    check: (t) => {
      const reborn = t.mine.board.filter((minion) => !minion.gone && minion.reborn);
      expect(reborn.map((minion) => minion.cardId)).toEqual(times(g, 'UNDEAD'));
    },
  })),
  ...forBoth('BG34_690', (card, g) => ({
    name: 'buffs the Undead on the board and those summoned later',
    me: [m(card, 2, 2), m('UNDEAD', 1, 1), m('PLAIN', 1, 1)],
    act: (t) => {
      t.kill(0);
      t.summon('BG_ICC_026t');
    },
    board: [`UNDEAD ${1 + 2 * g}/1`, 'PLAIN 1/1', `BG_ICC_026t ${1 + 2 * g}/1`],
  })),
  ...forPair('BGS_018', 'TB_BaconUps_085', (card, g) => ({
    name: 'buffs the Beasts on the board and those summoned later',
    me: [m(card, 2, 2), m('BEAST', 1, 1), m('PLAIN', 1, 1)],
    act: (t) => {
      t.kill(0);
      t.summon('BG28_603t');
    },
    board: [`BEAST ${1 + 7 * g}/${1 + 7 * g}`, 'PLAIN 1/1', `BG28_603t ${1 + 7 * g}/${1 + 7 * g}`],
  })),
  ...forBoth('BG33_828', (card, g) => ({
    name: 'buffs every friend',
    me: [m(card, 2, 2), m('PLAIN', 1, 1), m('BEAST', 2, 2)],
    act: kill0,
    board: [`PLAIN ${1 + 6 * g}/${1 + 6 * g}`, `BEAST ${2 + 6 * g}/${2 + 6 * g}`],
  })),
  ...forBoth('BG31_925', (card, g) => ({
    name: 'buffs Naga friends only',
    me: [m(card, 2, 2), m('NAGA', 1, 1), m('PLAIN', 1, 1)],
    act: kill0,
    board: [`NAGA ${1 + 2 * g}/${1 + g}`, 'PLAIN 1/1'],
  })),
  ...forBoth('BG34_111', (card, g) => ({
    name: 'gives every friend health',
    me: [m(card, 2, 2), m('PLAIN', 1, 1), m('BEAST', 2, 2)],
    act: kill0,
    board: [`PLAIN 1/${1 + 2 * g}`, `BEAST 2/${2 + 2 * g}`],
  })),
  ...forBoth('BG23_318', (card) => ({
    name: 'destroys the minion that killed it',
    me: [m(card, 2, 2), m('PLAIN', 1, 1)],
    opponent: [m('KILLER', 5, 20), m('OTHER', 1, 1)],
    act: (t) => t.hit(0, 5),
    enemy: ['OTHER 1/1'],
  })),
  ...forBoth('BG26_801', (card, g) => ({
    name: 'triggers the battlecry of one neighbour, of both when golden',
    me: [m('BG33_830', 1, 1), m(card, 2, 2), m('BG33_830', 1, 1), m('PLAIN', 1, 1)],
    act: (t) => t.kill(1),
    check: (t) => expect([t.counter('tavernSpellAttack'), t.counter('battlecries')]).toEqual([g, g]),
  })),
  ...forBoth('BG23_017', (card, g) => ({
    name: 'raises the blood-gem bonus',
    me: [m(card, 2, 2)],
    act: kill0,
    check: (t) => expect(t.mine.gem).toEqual({ attack: 2 * g, health: g }),
  })),
];

const deities: EffectCase[] = [
  ...['BG36_113', 'BG36_318'].flatMap((id) =>
    forBoth(id, (card, g) => ({
      name: 'buffs the waiting deity',
      me: [m(card, 2, 2)],
      mine: { deity },
      act: kill0,
      check: (t) => expect(deityStats(t)).toEqual([5 + 2 * g, 5 + g]),
    })),
  ),
  single('BG36_113', {
    name: 'buffs the deity by its script numbers when the game set them',
    me: [m('BG36_113', 2, 2, { script: [7, 0] })],
    mine: { deity },
    act: kill0,
    check: (t) => expect(deityStats(t)).toEqual([12, 6]),
  }),
  ...forBoth('BGDUO_701', (card, g) => ({
    name: 'buffs the waiting deity',
    me: [m(card, 2, 2)],
    mine: { deity },
    act: kill0,
    check: (t) => expect(deityStats(t)).toEqual([5 + 4 * g, 5 + 4 * g]),
  })),
];

const multipliers: EffectCase[] = [
  ...forBoth('BG25_354', (card, g) => ({
    name: "runs allies' deathrattles g more times",
    me: [m('BG31_803', 2, 2), m(card, 1, 5)],
    act: kill0,
    board: [...times(1 + g, 'BG28_603t 1/1'), `${card} 1/5`],
    check: (t) => expect(t.counter('deathrattles')).toBe(1 + g),
  })),
  single('BG25_354', {
    name: 'does not count when it dies in the same pass',
    me: [m('BG31_803', 2, 2), m('BG25_354', 1, 5)],
    act: (t) => t.kill(0, 1),
    board: ['BG28_603t 1/1'],
  }),
  trinket('BG35_MagicItem_432', {
    name: "gems 3 friends after an ally's deathrattle",
    me: [m('BG31_803', 2, 2), m('PLAIN', 1, 5), m('PLAIN', 1, 5), m('PLAIN', 1, 5)],
    act: kill0,
    check: (t) => expect(t.mine.board.filter((minion) => minion.gems.attack === 1).length).toBe(3),
  }),
  trinket('BG32_MagicItem_862', {
    name: "buffs the rightmost friend after an ally's deathrattle",
    me: [m('BG31_803', 2, 2), m('PLAIN', 1, 5), m('PLAIN', 1, 5)],
    act: kill0,
    board: ['BG28_603t 1/1', 'PLAIN 1/5', 'PLAIN 3/7'],
  }),
  trinket('BG32_MagicItem_862t', {
    name: "buffs the rightmost friend more after an ally's deathrattle",
    me: [m('BG31_803', 2, 2), m('PLAIN', 1, 5), m('PLAIN', 1, 5)],
    act: kill0,
    board: ['BG28_603t 1/1', 'PLAIN 1/5', 'PLAIN 7/9'],
  }),
  trinket('BG35_MagicItem_431t', {
    name: "raises the blood-gem bonus after each run of an ally's deathrattle",
    me: [m('BG31_803', 2, 2), m('BG25_354', 1, 5)],
    act: kill0,
    check: (t) => expect(t.mine.gem).toEqual({ attack: 4, health: 2 }),
  }),
];

const ench = (id: string, extra: Parameters<typeof m>[3] = {}) =>
  m('CARRIER', 3, 4, { enchantments: [id], ...extra });

const enchantments: EffectCase[] = [
  single('BG36_MidGameEffect_000t2e2', {
    name: "gives a friend the carrier's maximum health",
    me: [ench('BG36_MidGameEffect_000t2e2'), m('PLAIN', 1, 1), m('PLAIN', 1, 1)],
    act: kill0,
    boardAnyOrder: ['PLAIN 1/5', 'PLAIN 1/1'],
  }),
  single('BG36_MidGameEffect_000te2', {
    name: "gives a friend the carrier's attack",
    me: [ench('BG36_MidGameEffect_000te2'), m('PLAIN', 1, 1), m('PLAIN', 1, 1)],
    act: kill0,
    boardAnyOrder: ['PLAIN 4/1', 'PLAIN 1/1'],
  }),
  single('BG36_MidGameEffect_000t61e', {
    name: 'summons a token with the carrier’s attack and maximum health',
    me: [ench('BG36_MidGameEffect_000t61e')],
    act: kill0,
    board: ['BG29_864t 3/4'],
  }),
  single('BG36_MidGameEffect_000t29te', {
    name: "buffs the carrier after an ally's deathrattle",
    me: [m('BG31_803', 2, 2), ench('BG36_MidGameEffect_000t29te')],
    act: kill0,
    board: ['BG28_603t 1/1', 'CARRIER 4/5'],
  }),
  single('BG36_MidGameEffect_000t29e', {
    name: "buffs the carrier more after an ally's deathrattle",
    me: [m('BG31_803', 2, 2), ench('BG36_MidGameEffect_000t29e')],
    act: kill0,
    board: ['BG28_603t 1/1', 'CARRIER 5/6'],
  }),
  single('BG35_MagicItem_740e2', {
    name: 'buffs every friend',
    me: [ench('BG35_MagicItem_740e2'), m('PLAIN', 1, 1), m('BEAST', 1, 1)],
    act: kill0,
    board: ['PLAIN 3/3', 'BEAST 3/3'],
  }),
  ...[
    ['BG32_172e', 'BG_TTN_401 3/3'],
    ['BG32_172_Ge', 'BG_TTN_401_G 6/6'],
    ['BG30_119e', 'BGS_061 1/1'],
    ['BG30_119_Ge', 'TB_BaconUps_141 2/2'],
    ['BG27_004e', 'BG27_004t2 1/1'],
    ['BG27_004_Ge', 'BG27_004_Gt2 2/2'],
  ].map(([id, token]) =>
    single(id!, { name: `summons ${token}`, me: [ench(id!)], act: kill0, board: [token!] }),
  ),
  single('BG20_HERO_282e2', {
    name: "gives every friend the carrier's attack and maximum health",
    me: [ench('BG20_HERO_282e2'), m('PLAIN', 1, 1), m('BEAST', 1, 1)],
    act: kill0,
    board: ['PLAIN 4/5', 'BEAST 4/5'],
  }),
];

// Cards listed so that their deathrattle does not count as not modelled.
const noEffect: EffectCase[] = idsWhere(deathrattles, (entry) => entry.deathrattle === nothing).map((id) =>
  single(id, {
    name: 'dies without a combat effect',
    me: [showing(deathrattles, id, 'deathrattle'), m('PLAIN', 1, 1)],
    act: kill0,
    board: ['PLAIN 1/1'],
  }),
);

describeFamily(
  'deathrattles',
  deathrattles,
  {
    summoning: summoners,
    'buffs and other effects': buffs,
    deities,
    'more deathrattles and their echoes': multipliers,
    enchantments,
    'without a combat effect': noEffect,
  },
  () => it('count as modelled', () => expectModelled(noEffect.map((c) => c.me[0]!))),
);
