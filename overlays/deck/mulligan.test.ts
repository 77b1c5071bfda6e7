import { describe, expect, it } from 'vitest';
import type { CardEntry } from '../../ui/service/service-data';
import { mulliganRows, mulliganSlots } from './mulligan';

describe('mulligan slots', () => {
  it('centres three cards 0.305 game heights apart, 0.16 wide and 0.05 high at 0.617', () => {
    expect(mulliganSlots(3, 1600, 1000)).toEqual([
      { left: 415, top: 617, width: 160, height: 50 },
      { left: 720, top: 617, width: 160, height: 50 },
      { left: 1025, top: 617, width: 160, height: 50 },
    ]);
  });

  it('spreads four cards at ±0.115 and ±0.345', () => {
    const centres = mulliganSlots(4, 1920, 1080).map((slot) => slot.left + slot.width / 2);
    expect(centres.map((centre) => Math.round((centre - 960) * 1000) / 1000)).toEqual([
      -372.6, -124.2, 124.2, 372.6,
    ]);
  });

  it.each([0, 1, 2, 5])('draws none for %i cards', (count) => {
    expect(mulliganSlots(count, 1600, 1000)).toEqual([]);
  });
});

describe('mulligan rows', () => {
  const byId = new Map<string, CardEntry>(
    [
      { id: 'BOLT', name: 'Молния', cost: 1 },
      { id: 'CORE_BOLT', name: 'Молния', cost: 1 },
      { id: 'GIANT', name: 'Великан', cost: 8 },
    ].map((card) => [card.id, card]),
  );
  const answer = {
    archetype: 'Шаман',
    cards: [
      { card: { id: 'BOLT', name: 'Молния', cost: 1 }, keepRate: 0.7 },
      { card: { id: 'GIANT', name: 'Великан', cost: 8 }, keepRate: 0.1 },
    ],
  };

  it('keeps hand order and matches by id, else by the name of another print', () => {
    expect(mulliganRows(['GIANT', 'CORE_BOLT', 'UNKNOWN'], answer, byId)).toEqual([
      { id: 'GIANT', name: 'Великан', cost: 8, keepRate: 0.1 },
      { id: 'CORE_BOLT', name: 'Молния', cost: 1, keepRate: 0.7 },
      { id: 'UNKNOWN', name: 'UNKNOWN', cost: null, keepRate: null },
    ]);
  });

  it('has no rates without an answer', () => {
    expect(mulliganRows(['BOLT'], null, byId)).toEqual([
      { id: 'BOLT', name: 'Молния', cost: 1, keepRate: null },
    ]);
  });
});
