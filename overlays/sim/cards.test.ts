import { describe, expect, it } from 'vitest';
import { buildCardLookup, buildPools, type PackCard } from './cards';

const pack: PackCard[] = [
  {
    id: 'A',
    dbfId: 1,
    type: 'MINION',
    attack: 2,
    health: 3,
    tribes: ['BEAST'],
    mechanics: ['TAUNT', 'DEATHRATTLE'],
    inPool: true,
  },
  {
    id: 'A_G',
    dbfId: 2,
    type: 'MINION',
    attack: 4,
    health: 6,
    mechanics: ['DEATHRATTLE'],
    inPool: true,
    normalId: 'A',
  },
  {
    id: 'B',
    dbfId: 3,
    type: 'MINION',
    attack: 1,
    health: 1,
    tier: 4,
    mechanics: ['DEATHRATTLE'],
    inPool: false,
  },
  { id: 'SPELL', dbfId: 4, type: 'BATTLEGROUND_SPELL', mechanics: ['DEATHRATTLE'], inPool: true },
  { id: 'HALF', dbfId: 5, attack: 3, health: null },
];

describe('card table for the simulator', () => {
  it('keeps only cards with attack and health, with tier 1 when the card has none', () => {
    const lookup = buildCardLookup(pack);
    expect([...lookup.keys()]).toEqual(['A', 'A_G', 'B']);
    const a = lookup.get('A')!;
    expect([a.tier, a.deathrattle, a.battlecry, a.tribes]).toEqual([1, true, false, ['BEAST']]);
    expect(lookup.get('B')!.tier).toBe(4);
  });

  it('pools the non-golden pool minions with a deathrattle, and maps dbf ids to card ids', () => {
    const pools = buildPools(pack);
    expect(pools.deathrattle).toEqual(['A']);
    expect(pools.byDbf.get(3)).toBe('B');
    expect(pools.byDbf.size).toBe(5);
  });
});
