import { describe, expect, it } from 'vitest';
import {
  compCandidates,
  compsOfType,
  compTypeTiles,
  lobbyComps,
  lobbyTypesUsed,
  minionGroups,
  poolMinions,
  popularComps,
  type Comp,
  type HeroStats,
  type PoolCard,
} from './comp-lists';

const comp = (
  id: string,
  tribes: string[] | null,
  avgPlacement: number,
  games: number,
  lowSample = false,
): Comp => ({
  id,
  name: id,
  art: null,
  tribes,
  core: [],
  addon: [],
  avgPlacement,
  games,
  lowSample,
});

const COMPS = [
  comp('pirates', ['PIRATE'], 3.9, 5000),
  comp('dragons', ['DRAGON'], 4.1, 9000),
  comp('pirate-beasts', ['PIRATE', 'BEAST'], 3.5, 3000),
  comp('tribeless', [], 4.4, 1000),
  comp('few-games', ['PIRATE'], 2.0, 100_000, true),
  comp('unsorted', null, 3.0, 200),
];
const HERO: HeroStats = { id: 'HERO_A', comps: [{ id: 'dragons', avgPlacement: 3.2, games: 120 }] };
const ids = (items: { comp: Comp }[]) => items.map((item) => item.comp.id);

describe('comps for the lobby', () => {
  it.each([
    ['three known types', ['PIRATE', 'DRAGON', 'MURLOC'], null, ['pirates', 'dragons', 'tribeless']],
    ['the hero moves its comp up', ['PIRATE', 'DRAGON', 'MURLOC'], HERO, ['dragons', 'pirates', 'tribeless']],
    [
      'a two-type comp once both are in',
      ['PIRATE', 'BEAST'],
      null,
      ['pirate-beasts', 'pirates', 'tribeless'],
    ],
    ['no types: only comps without one', [], null, ['tribeless']],
  ])('%s', (_, lobby, hero, expected) => {
    expect(ids(lobbyComps(COMPS, lobby, hero))).toEqual(expected);
  });

  it('gives the hero its own placement and note, the rest the overall average; five at most', () => {
    const items = lobbyComps(COMPS, ['PIRATE', 'DRAGON'], HERO);
    expect(items[0]).toMatchObject({ placement: 3.2, note: { kind: 'hero', games: 120, avg: 4.1 } });
    expect(items[1]).toMatchObject({ placement: 3.9, note: { kind: 'list' } });
    const many = Array.from({ length: 8 }, (_, at) => comp(`c${at}`, [], 4 - at / 10, 10));
    expect(ids(lobbyComps(many, ['PIRATE'], null))).toEqual(['c7', 'c6', 'c5', 'c4', 'c3']);
  });
});

describe('comps by type', () => {
  it.each([
    ['lobby known', ['PIRATE', 'DRAGON', 'MURLOC'], ['DRAGON', 'PIRATE', 'NEUTRAL']],
    ['lobby unknown: every typed comp', [], ['BEAST', 'DRAGON', 'PIRATE', 'NEUTRAL']],
  ])('tiles with the %s', (_, lobby, tiles) => {
    expect(compTypeTiles(compCandidates(COMPS, lobby))).toEqual(tiles);
  });

  it('lists the candidates of a type, and those without a type under NEUTRAL', () => {
    const candidates = compCandidates(COMPS, []);
    expect(ids(compsOfType(candidates, 'PIRATE', null))).toEqual(['pirate-beasts', 'pirates']);
    expect(ids(compsOfType(candidates, 'NEUTRAL', null))).toEqual(['tribeless']);
  });
});

describe('popular comps', () => {
  it('takes the five most played that are offered and lists them by placement', () => {
    const more = [...COMPS, comp('rare', ['BEAST'], 1.5, 10)];
    expect(ids(popularComps(more, null))).toEqual([
      'unsorted',
      'pirate-beasts',
      'pirates',
      'dragons',
      'tribeless',
    ]);
    expect(ids(popularComps(more, null))).not.toContain('rare');
    expect(ids(popularComps(more, null))).not.toContain('few-games');
  });
});

const card = (
  id: string,
  name: string,
  tier: number | null,
  tribes: string[],
  extra: Partial<PoolCard> = {},
) => ({
  id,
  name,
  type: 'MINION',
  inPool: true,
  normalId: null,
  tier,
  tribes,
  ...extra,
});

const CARDS: PoolCard[] = [
  card('M_BEAST', 'Ёж', 2, ['BEAST']),
  card('M_BEAST2', 'Волк', 2, ['BEAST']),
  card('M_TWO', 'Двойной зверь', 1, ['BEAST', 'MURLOC']),
  card('M_ALL', 'Слияние', 3, ['ALL']),
  card('M_NONE', 'Герой-одиночка', 1, []),
  card('M_GOLD', 'Двойной зверь', 1, ['BEAST', 'MURLOC'], { normalId: 'M_TWO' }),
  card('M_OUT', 'Двойной изгой', 1, ['BEAST'], { inPool: false }),
  card('M_TOKEN', 'Двойной жетон', null, ['BEAST']),
  { ...card('H', 'Двойной герой', null, []), type: 'HERO' },
];

describe('minion browser', () => {
  it('searches the pool once per minion, in lower case and trimmed', () => {
    expect(poolMinions(CARDS, '  двойной ').map((minion) => minion.id)).toEqual(['M_TWO']);
  });

  it.each([
    [
      'lobby known',
      ['MURLOC', 'BEAST'],
      [
        ['BEAST', ['M_TWO', 'M_BEAST2', 'M_BEAST']],
        ['MURLOC', ['M_TWO']],
        ['ALL', ['M_ALL']],
        ['NEUTRAL', ['M_NONE']],
      ],
    ],
    [
      'lobby unknown',
      [],
      [
        ['BEAST', ['M_TWO', 'M_BEAST2', 'M_BEAST']],
        ['MURLOC', ['M_TWO']],
        ['ALL', ['M_ALL']],
        ['NEUTRAL', ['M_NONE']],
      ],
    ],
    [
      'lobby without minions of a type drops it',
      ['DEMON'],
      [
        ['ALL', ['M_ALL']],
        ['NEUTRAL', ['M_NONE']],
      ],
    ],
  ])('groups with the %s: by tier then Russian name', (_, lobby, expected) => {
    const groups = minionGroups(poolMinions(CARDS, ''), lobby);
    expect(groups.map((group) => [group.tribe, group.minions.map((minion) => minion.id)])).toEqual(expected);
  });
});

describe('lobby types', () => {
  it('prefers the memory and falls back to the log', () => {
    expect(lobbyTypesUsed(['BEAST'], ['MURLOC', 'PIRATE'])).toEqual(['BEAST']);
    expect(lobbyTypesUsed([], ['MURLOC', 'PIRATE'])).toEqual(['MURLOC', 'PIRATE']);
  });
});
