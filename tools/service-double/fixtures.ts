// The documents the service double serves. Card ids are the game's own (the Battlegrounds ids appear in
// real Power logs); the names are the double's own wording, not the game's translations, and a card it
// has no name for is named by its id, as the service does for a card it does not know. Statistics and
// dbf ids are made up but plausible.

import { DEMO_CARDS, SHAMAN_ARCHETYPE, SHAMAN_KEEP_RATES } from './demo-deck';

export type Install = 'ru' | 'intl';
export type Lang = 'ru' | 'en' | 'es' | 'ja';

/** A text in Russian and English; Spanish and Japanese readers get the English one. */
type Named = readonly [ru: string, en: string];
const pick = ([ru, en]: Named, lang: Lang) => (lang === 'ru' ? ru : en);

export const USERS: Record<Install, { id: number; name: string; createdAt: string }> = {
  ru: { id: 1001, name: 'Тестовый игрок', createdAt: '2024-03-02T10:00:00Z' },
  intl: { id: 2001, name: 'Test Player', createdAt: '2024-05-11T18:30:00Z' },
};

// The game's minion-type numbers and keys.
export const RACES: Record<string, string> = {
  '11': 'UNDEAD',
  '14': 'MURLOC',
  '15': 'DEMON',
  '17': 'MECHANICAL',
  '18': 'ELEMENTAL',
  '20': 'BEAST',
  '23': 'PIRATE',
  '24': 'DRAGON',
  '26': 'ALL',
  '43': 'QUILBOAR',
  '92': 'NAGA',
};

interface BgCard {
  id: string;
  name: Named;
  type: 'MINION' | 'HERO';
  tier?: number;
  tribes?: string[];
  inPool?: boolean;
}

const minion = (id: string, name: Named, tier: number, tribes: string[] = []): BgCard => ({
  id,
  name,
  type: 'MINION',
  tier,
  tribes,
  inPool: true,
});
const hero = (id: string, name?: Named): BgCard => ({ id, name: name ?? [id, id], type: 'HERO' });

export const BG_CARDS: BgCard[] = [
  minion('BGS_019', ['Красный дракончик', 'Red Whelp'], 1, ['DRAGON']),
  minion('BGS_055', ['Юнга', 'Deck Swabbie'], 1, ['PIRATE']),
  minion('BGS_061', ['Пройдоха', 'Scallywag'], 1, ['PIRATE']),
  minion('BGS_115', ['Продаменталь', 'Sellemental'], 1, ['ELEMENTAL']),
  minion('BG_OG_221', ['Самоотверженный герой', 'Selfless Hero'], 1),
  minion('BGS_045', ['Страж символов', 'Glyph Guardian'], 2, ['DRAGON']),
  minion('BGS_049', ['Щедрый игрок', 'Freedealing Gambler'], 2, ['PIRATE']),
  minion('BGS_127', ['Расплавленный камень', 'Molten Rock'], 2, ['ELEMENTAL']),
  minion('BG_NEW1_027', ['Капитан южных морей', 'Southsea Captain'], 2, ['PIRATE']),
  minion('BG_GIL_681', ['Кошмарное слияние', 'Nightmare Amalgam'], 2, ['ALL']),
  minion('BG_OG_256', ['Порождение Н’Зота', "Spawn of N'Zoth"], 2),
  minion('BG_AT_069', ['Спарринг-партнёр', 'Sparring Partner'], 2),
  minion('BGS_034', ['Бронзовый страж', 'Bronze Warden'], 3, ['DRAGON']),
  minion('BGS_048', ['Силач южных морей', 'Southsea Strongarm'], 3, ['PIRATE']),
  minion('BGS_081', ['Соленый мародер', 'Salty Looter'], 3, ['PIRATE']),
  minion('BGS_119', ['Потрескивающий циклон', 'Crackling Cyclone'], 3, ['ELEMENTAL']),
  minion('BG_DAL_575', ['Кадгар', 'Khadgar'], 3),
  minion('BGS_123', ['Трактирная буря', 'Tavern Tempest'], 5, ['ELEMENTAL']),
  minion('BG_FP1_031', ['Барон Ривендер', 'Baron Rivendare'], 5),
  minion('BG_LOE_077', ['Бранн Бронзобород', 'Brann Bronzebeard'], 5),
  minion('BG_ICC_807', ['Крепкопанцирный падальщик', 'Strongshell Scavenger'], 5),
  minion('BG_DAL_775', ['Подрывник туннелей', 'Tunnel Blaster'], 5),
  minion('BGS_072', ['Кэп Хоггарр', "Cap'n Hoggarr"], 6, ['PIRATE']),
  { ...minion('BGS_061t', ['Небесный пират', 'Sky Pirate'], 1, ['PIRATE']), inPool: false },
  { ...minion('BGS_115t', ['Капелька воды', 'Water Droplet'], 1, ['ELEMENTAL']), inPool: false },
  hero('TB_BaconShop_HERO_49', ['Миллифисента Манашторм', 'Millificent Manastorm']),
  hero('TB_BaconShop_HERO_KelThuzad', ['Кел’Тузад', "Kel'Thuzad"]),
  hero('TB_BaconShopBob', ['Боб', 'Bob']),
  hero('TB_BaconShop_HERO_02'),
  hero('TB_BaconShop_HERO_18'),
  hero('TB_BaconShop_HERO_57'),
  hero('TB_BaconShop_HERO_60'),
  hero('TB_BaconShop_HERO_62'),
  hero('TB_BaconShop_HERO_94'),
  hero('BG20_HERO_202'),
  hero('BG20_HERO_283'),
];

const COMPS = [
  {
    id: 'pirates-hoggarr',
    name: ['Пираты с Хоггарром', "Pirates with Cap'n Hoggarr"] as Named,
    art: 'BGS_072',
    tribes: ['PIRATE'],
    core: ['BGS_072', 'BGS_048', 'BG_NEW1_027'],
    addon: ['BGS_081', 'BGS_049', 'BG_FP1_031'],
    avgPlacement: 3.71,
    games: 18342,
    lowSample: false,
  },
  {
    id: 'dragons-shield',
    name: ['Драконы в щитах', 'Shielded dragons'] as Named,
    art: 'BGS_034',
    tribes: ['DRAGON'],
    core: ['BGS_034', 'BGS_045', 'BGS_019'],
    addon: ['BG_LOE_077'],
    avgPlacement: 4.02,
    games: 12877,
    lowSample: false,
  },
  {
    id: 'elementals-tempest',
    name: ['Элементали через Бурю', 'Tavern Tempest elementals'] as Named,
    art: 'BGS_123',
    tribes: ['ELEMENTAL'],
    core: ['BGS_123', 'BGS_119', 'BGS_115'],
    addon: ['BGS_127', 'BG_LOE_077'],
    avgPlacement: 3.95,
    games: 9410,
    lowSample: false,
  },
  {
    id: 'deathrattle-neutrals',
    name: ['Предсмертные хрипы без типа', 'Tribeless deathrattles'] as Named,
    art: 'BG_FP1_031',
    tribes: [],
    core: ['BG_FP1_031', 'BG_OG_256', 'BG_OG_221'],
    addon: ['BG_DAL_575', 'BG_ICC_807'],
    avgPlacement: 4.38,
    games: 3120,
    lowSample: false,
  },
  {
    id: 'amalgam-menagerie',
    name: ['Зверинец слияний', 'Amalgam menagerie'] as Named,
    art: 'BG_GIL_681',
    tribes: ['ALL', 'PIRATE', 'DRAGON'],
    core: ['BG_GIL_681', 'BGS_034'],
    addon: ['BGS_048'],
    avgPlacement: 4.61,
    games: 140,
    lowSample: true,
  },
];

const HEROES = [
  ['TB_BaconShop_HERO_49', 3.92, 0.41, 22110, false],
  ['TB_BaconShop_HERO_KelThuzad', 4.55, 0.18, 310, true],
  ['TB_BaconShop_HERO_02', 4.21, 0.33, 19870, false],
  ['TB_BaconShop_HERO_18', 4.68, 0.22, 15002, false],
  ['TB_BaconShop_HERO_57', 3.77, 0.52, 25120, false],
  ['TB_BaconShop_HERO_60', 4.05, 0.39, 20301, false],
  ['TB_BaconShop_HERO_62', 4.44, 0.27, 17650, false],
  ['TB_BaconShop_HERO_94', 3.86, 0.47, 23990, false],
  ['BG20_HERO_202', 4.12, 0.36, 18004, false],
  ['BG20_HERO_283', 4.31, 0.29, 16420, false],
] as const;

/** Stats and combat keywords of the pack's minions, for the combat odds (the simulator reads them). */
const MINION_STATS: Record<string, { attack: number; health: number; mechanics?: string[] }> = {
  BGS_019: { attack: 1, health: 2 },
  BGS_055: { attack: 2, health: 2 },
  BGS_061: { attack: 2, health: 1, mechanics: ['DEATHRATTLE'] },
  BGS_115: { attack: 2, health: 2 },
  BG_OG_221: { attack: 2, health: 1, mechanics: ['DEATHRATTLE'] },
  BGS_045: { attack: 2, health: 4 },
  BGS_049: { attack: 3, health: 3 },
  BGS_127: { attack: 2, health: 4, mechanics: ['TAUNT'] },
  BG_NEW1_027: { attack: 3, health: 3 },
  BG_GIL_681: { attack: 3, health: 4 },
  BG_OG_256: { attack: 2, health: 2, mechanics: ['DEATHRATTLE'] },
  BG_AT_069: { attack: 3, health: 3, mechanics: ['TAUNT'] },
  BGS_034: { attack: 2, health: 1, mechanics: ['DIVINE_SHIELD', 'REBORN'] },
  BGS_048: { attack: 4, health: 3 },
  BGS_081: { attack: 4, health: 4 },
  BGS_119: { attack: 4, health: 1, mechanics: ['DIVINE_SHIELD', 'WINDFURY'] },
  BG_DAL_575: { attack: 2, health: 2 },
  BGS_123: { attack: 4, health: 4 },
  BG_FP1_031: { attack: 1, health: 7 },
  BG_LOE_077: { attack: 2, health: 4 },
  BG_ICC_807: { attack: 2, health: 3, mechanics: ['TAUNT'] },
  BG_DAL_775: { attack: 3, health: 7, mechanics: ['TAUNT', 'DEATHRATTLE'] },
  BGS_072: { attack: 6, health: 6 },
  BGS_061t: { attack: 1, health: 1 },
  BGS_115t: { attack: 2, health: 2 },
};

/** The statistics pack for rating bracket `mmr`. */
export function statisticsPack(lang: Lang, mmr: string) {
  return {
    version: 42,
    mmr: Number(mmr) || 100,
    updatedAt: '2025-11-20T06:00:00Z',
    races: RACES,
    cards: BG_CARDS.map(({ id, name, type, tier, tribes, inPool }) => ({
      id,
      name: pick(name, lang),
      type,
      ...(tier === undefined ? {} : { tier, tribes, inPool }),
      ...MINION_STATS[id],
    })),
    heroes: HEROES.map(([id, avgPlacement, pickRate, games, lowSample], index) => ({
      id,
      avgPlacement,
      pickRate,
      games,
      lowSample,
      comps: lowSample
        ? []
        : COMPS.filter((comp) => !comp.lowSample).map((comp, at) => ({
            id: comp.id,
            avgPlacement: Math.round((comp.avgPlacement + ((index + at) % 5) * 0.13 - 0.3) * 100) / 100,
            games: Math.round(games / (4 + at)),
          })),
    })),
    heroesDuo: HEROES.slice(0, 6).map(([id, avgPlacement, pickRate, games, lowSample]) => ({
      id,
      avgPlacement: Math.round((avgPlacement / 2 + 0.4) * 100) / 100,
      pickRate,
      games: Math.round(games / 3),
      lowSample,
    })),
    // The recorded game predates trinkets: the double offers none.
    trinkets: [],
    comps: COMPS.map((comp) => ({ ...comp, name: pick(comp.name, lang) })),
  };
}

interface DeckCard {
  id: string;
  dbfId: number;
  name: Named;
  cost: number;
  classes: string[];
  set: string;
  type: 'SPELL' | 'MINION';
  secret?: boolean;
  deckPlacement?: 'top' | 'bottom';
  dredge?: boolean;
}

// Classic cards of three classes with secrets; the dbf ids are the double's own.
const DECK_CARDS: DeckCard[] = [
  {
    id: 'CS2_029',
    dbfId: 315,
    name: ['Огненный шар', 'Fireball'],
    cost: 4,
    classes: ['MAGE'],
    set: 'CORE',
    type: 'SPELL',
  },
  {
    id: 'CS2_024',
    dbfId: 662,
    name: ['Ледяная стрела', 'Frostbolt'],
    cost: 2,
    classes: ['MAGE'],
    set: 'CORE',
    type: 'SPELL',
  },
  {
    id: 'CS2_023',
    dbfId: 555,
    name: ['Чародейский интеллект', 'Arcane Intellect'],
    cost: 3,
    classes: ['MAGE'],
    set: 'CORE',
    type: 'SPELL',
  },
  {
    id: 'EX1_277',
    dbfId: 564,
    name: ['Чародейские стрелы', 'Arcane Missiles'],
    cost: 1,
    classes: ['MAGE'],
    set: 'EXPERT1',
    type: 'SPELL',
  },
  {
    id: 'CS2_032',
    dbfId: 1004,
    name: ['Огненный столб', 'Flamestrike'],
    cost: 7,
    classes: ['MAGE'],
    set: 'CORE',
    type: 'SPELL',
  },
  {
    id: 'CS2_033',
    dbfId: 395,
    name: ['Элементаль воды', 'Water Elemental'],
    cost: 4,
    classes: ['MAGE'],
    set: 'CORE',
    type: 'MINION',
  },
  {
    id: 'EX1_559',
    dbfId: 1080,
    name: ['Верховный маг Антонидас', 'Archmage Antonidas'],
    cost: 7,
    classes: ['MAGE'],
    set: 'EXPERT1',
    type: 'MINION',
  },
  {
    id: 'EX1_012',
    dbfId: 749,
    name: ['Кровавый маг Талнос', 'Bloodmage Thalnos'],
    cost: 2,
    classes: ['NEUTRAL'],
    set: 'EXPERT1',
    type: 'MINION',
  },
  {
    id: 'EX1_287',
    dbfId: 113,
    name: ['Контрзаклинание', 'Counterspell'],
    cost: 3,
    classes: ['MAGE'],
    set: 'CORE',
    type: 'SPELL',
    secret: true,
  },
  {
    id: 'EX1_289',
    dbfId: 192,
    name: ['Ледяная преграда', 'Ice Barrier'],
    cost: 3,
    classes: ['MAGE'],
    set: 'CORE',
    type: 'SPELL',
    secret: true,
  },
  {
    id: 'EX1_294',
    dbfId: 1087,
    name: ['Зеркальная сущность', 'Mirror Entity'],
    cost: 3,
    classes: ['MAGE'],
    set: 'EXPERT1',
    type: 'SPELL',
    secret: true,
  },
  {
    id: 'tt_010',
    dbfId: 1372,
    name: ['Антимагия', 'Spellbender'],
    cost: 3,
    classes: ['MAGE'],
    set: 'EXPERT1',
    type: 'SPELL',
    secret: true,
  },
  {
    id: 'EX1_594',
    dbfId: 1025,
    name: ['Испарение', 'Vaporize'],
    cost: 3,
    classes: ['MAGE'],
    set: 'EXPERT1',
    type: 'SPELL',
    secret: true,
  },
  {
    id: 'EX1_130',
    dbfId: 1029,
    name: ['Благородная жертва', 'Noble Sacrifice'],
    cost: 1,
    classes: ['PALADIN'],
    set: 'CORE',
    type: 'SPELL',
    secret: true,
  },
  {
    id: 'EX1_132',
    dbfId: 1031,
    name: ['Око за око', 'Eye for an Eye'],
    cost: 1,
    classes: ['PALADIN'],
    set: 'EXPERT1',
    type: 'SPELL',
    secret: true,
  },
  {
    id: 'EX1_136',
    dbfId: 1035,
    name: ['Искупление', 'Redemption'],
    cost: 1,
    classes: ['PALADIN'],
    set: 'CORE',
    type: 'SPELL',
    secret: true,
  },
  {
    id: 'EX1_379',
    dbfId: 1050,
    name: ['Покаяние', 'Repentance'],
    cost: 1,
    classes: ['PALADIN'],
    set: 'EXPERT1',
    type: 'SPELL',
    secret: true,
  },
  {
    id: 'EX1_554',
    dbfId: 1064,
    name: ['Змеиная ловушка', 'Snake Trap'],
    cost: 2,
    classes: ['HUNTER'],
    set: 'EXPERT1',
    type: 'SPELL',
    secret: true,
  },
  {
    id: 'EX1_609',
    dbfId: 1070,
    name: ['Выстрел', 'Snipe'],
    cost: 2,
    classes: ['HUNTER'],
    set: 'CORE',
    type: 'SPELL',
    secret: true,
  },
  {
    id: 'EX1_610',
    dbfId: 1071,
    name: ['Взрывная ловушка', 'Explosive Trap'],
    cost: 2,
    classes: ['HUNTER'],
    set: 'CORE',
    type: 'SPELL',
    secret: true,
  },
  {
    id: 'EX1_611',
    dbfId: 1072,
    name: ['Замораживающая ловушка', 'Freezing Trap'],
    cost: 2,
    classes: ['HUNTER'],
    set: 'CORE',
    type: 'SPELL',
    secret: true,
  },
  {
    id: 'EX1_533',
    dbfId: 1065,
    name: ['Перенаправление', 'Misdirection'],
    cost: 2,
    classes: ['HUNTER'],
    set: 'EXPERT1',
    type: 'SPELL',
    secret: true,
  },
];

/** The card base: constructed cards with their classes and sets, and the Battlegrounds cards. */
export function cardBase(lang: Lang) {
  return {
    version: 7,
    updatedAt: '2025-11-18T04:00:00Z',
    standardSets: ['CORE', 'TITANS', 'WONDERS', 'WHIZBANGS_WORKSHOP'],
    cards: [
      ...DECK_CARDS.map(({ name, secret, ...card }) => ({
        ...card,
        name: pick(name, lang),
        secret: secret === true,
        collectible: true,
      })),
      ...DEMO_CARDS.map(({ name, copies: _copies, ...card }) => ({
        ...card,
        name: pick(name, lang),
        secret: false,
        collectible: true,
      })),
      ...BG_CARDS.map(({ id, name, type, tribes }, index) => ({
        id,
        dbfId: 60000 + index,
        name: pick(name, lang),
        cost: 0,
        classes: ['NEUTRAL'],
        set: 'BATTLEGROUNDS',
        type,
        races: tribes ?? [],
        secret: false,
        collectible: false,
      })),
    ],
  };
}

/** Keep rates for a Mage deck and the demo's Shaman deck; other classes have no archetype yet. */
export function mulliganAnswer(heroClass: string, lang: Lang) {
  if (heroClass.toUpperCase() === 'SHAMAN')
    return {
      archetype: pick(SHAMAN_ARCHETYPE, lang),
      cards: DEMO_CARDS.filter((card) => card.id in SHAMAN_KEEP_RATES).map((card) => ({
        card: { id: card.id, name: pick(card.name, lang), cost: card.cost },
        keepRate: SHAMAN_KEEP_RATES[card.id],
      })),
    };
  if (heroClass.toUpperCase() !== 'MAGE') return { archetype: '', cards: [] };
  const rates: Record<string, number> = {
    CS2_024: 0.82,
    EX1_012: 0.64,
    EX1_287: 0.58,
    CS2_023: 0.51,
    CS2_033: 0.37,
    CS2_029: 0.29,
    CS2_032: 0.06,
    EX1_559: 0.04,
  };
  return {
    archetype: lang === 'ru' ? 'Маг секретов' : 'Secret Mage',
    cards: DECK_CARDS.filter((card) => card.id in rates).map((card) => ({
      card: { id: card.id, name: pick(card.name, lang), cost: card.cost },
      keepRate: rates[card.id],
    })),
  };
}

function hashOf(text: string): number {
  let hash = 2166136261;
  for (const char of text) hash = Math.imul(hash ^ char.codePointAt(0)!, 16777619) >>> 0;
  return hash;
}

/** Ratings for the lobby's names; a name that starts with "?" is one the service does not know. */
export function lobbyRatings(names: string[], duo: boolean) {
  const players = names.map((name) => {
    if (name.startsWith('?')) return { name, rating: null, avgPlacement: null, games: 0, recent: [] };
    const hash = hashOf(name + (duo ? ':duo' : ''));
    const rating = 4000 + (hash % 5200);
    const recent = Array.from({ length: hash % 6 }, (_, at) => {
      const place = 1 + ((hash >>> (at * 3)) % 8);
      const delta = [62, 41, 24, 8, -12, -29, -44, -60][place - 1]!;
      return {
        place,
        delta,
        rating: rating - at * 20,
        at: new Date(Date.UTC(2025, 10, 20 - at, 18)).toISOString(),
      };
    });
    return { name, rating, avgPlacement: 3 + (hash % 250) / 100, games: 5 + (hash % 60), recent };
  });
  const rated = players.filter((player) => player.rating !== null).map((player) => player.rating as number);
  return {
    players,
    average: rated.length ? Math.round(rated.reduce((a, b) => a + b, 0) / rated.length) : null,
    cutoff: duo ? null : 8500,
  };
}

/** The release the update endpoint offers, with release notes per language. */
export function updateManifest(
  version: string,
  target: string,
  arch: string,
  origin: string,
  install: Install,
  lang: Lang,
) {
  return {
    version,
    date: '2025-11-21T09:00:00Z',
    body: lang === 'ru' ? 'Исправления и улучшения.' : 'Fixes and improvements.',
    url: `${origin}/${install}/downloads/vantrel-${version}-${target}-${arch}.tar.gz`,
    signature: '',
  };
}

export { hashOf };
