import { describe, expect, it } from 'vitest';
import { baseHeroId, heroChoices, strengthTiers, trinketChoices, type StatEntry } from './choices';

const entries = (count: number, prefix = 'H'): StatEntry[] =>
  Array.from({ length: count }, (_, index) => ({ id: `${prefix}${index}`, avgPlacement: 3 + index * 0.1 }));

describe('strength tiers', () => {
  it.each([
    // N entries: how many of S, A, B, C (the cuts are rounded shares 15 %, 40 %, 75 %).
    { n: 20, counts: { S: 3, A: 5, B: 7, C: 5 } },
    { n: 10, counts: { S: 2, A: 2, B: 4, C: 2 } },
    { n: 3, counts: { S: 0, A: 1, B: 1, C: 1 } },
    { n: 1, counts: { S: 0, A: 0, B: 1, C: 0 } },
  ])('splits $n entries by placement', ({ n, counts }) => {
    const tiers = strengthTiers(entries(n).reverse());
    const counted = { S: 0, A: 0, B: 0, C: 0 };
    for (const tier of tiers.values()) counted[tier] += 1;
    expect(counted).toEqual(counts);
    if (counts.S > 0) expect(tiers.get('H0')).toBe('S');
  });

  it('gives no tier to entries with too few games and leaves them out of the count', () => {
    const list = [...entries(4), { id: 'LOW', avgPlacement: 1.5, lowSample: true }];
    const tiers = strengthTiers(list);
    expect(tiers.has('LOW')).toBe(false);
    expect([...tiers.values()]).toEqual(['S', 'A', 'B', 'C']);
  });
});

describe('hero choices', () => {
  const list: StatEntry[] = [
    { id: 'HERO_1', avgPlacement: 4.1, pickRate: 0.3 },
    { id: 'HERO_2', avgPlacement: 3.8, pickRate: 0.5 },
    { id: 'HERO_3', avgPlacement: 3.8, pickRate: 0.2 },
    { id: 'HERO_4', avgPlacement: 4.6, pickRate: 0.1 },
  ];
  const noNormal = () => undefined;

  it('finds skins by the card table or by their id, and rings only the first best', () => {
    const normal = (id: string) => (id === 'SKIN_X' ? 'HERO_1' : null);
    const choices = heroChoices(['SKIN_X', 'HERO_3_SKIN_B2', 'HERO_2', 'NEW_HERO'], list, normal);
    expect(
      choices.map((choice) => [choice.baseId, choice.stats?.avgPlacement ?? null, choice.tier, choice.best]),
    ).toEqual([
      ['HERO_1', 4.1, 'B', false],
      ['HERO_3', 3.8, 'A', true],
      ['HERO_2', 3.8, 'S', false],
      ['NEW_HERO', null, null, false],
    ]);
  });

  it('has no statistics without the list (a pack without Duos heroes)', () => {
    expect(heroChoices(['HERO_1'], null, noNormal)).toEqual([
      { id: 'HERO_1', baseId: 'HERO_1', stats: null, tier: null, best: false },
    ]);
  });

  it.each([
    ['BG20_HERO_202_SKIN_A3', 'BG20_HERO_202'],
    ['TB_BaconShop_HERO_49', 'TB_BaconShop_HERO_49'],
    ['HERO_SKIN_a', 'HERO_SKIN_a'],
  ])('reduces %s to %s', (id, base) => expect(baseHeroId(id, noNormal)).toBe(base));
});

describe('trinket choices', () => {
  it('tiers among the trinkets of the first known offered kind, ids as they are', () => {
    const list: StatEntry[] = [
      { id: 'L1', avgPlacement: 3.5, kind: 'lesser' },
      { id: 'L2', avgPlacement: 3.9, kind: 'lesser' },
      { id: 'L3', avgPlacement: 4.4, kind: 'lesser' },
      { id: 'G1', avgPlacement: 3.0, kind: 'greater' },
      { id: 'G2', avgPlacement: 5.0, kind: 'greater' },
    ];
    const choices = trinketChoices(['UNKNOWN', 'L3', 'L1_SKIN_A'], list);
    expect(choices.map((choice) => [choice.id, choice.tier])).toEqual([
      ['UNKNOWN', null],
      ['L3', 'C'],
      ['L1_SKIN_A', null],
    ]);
    expect(trinketChoices(['G2', 'L2'], list).map((choice) => choice.tier)).toEqual(['B', null]);
  });
});
