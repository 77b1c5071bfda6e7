import { describe, expect, it } from 'vitest';
import { decodeDeckCode, encodeDeckCode } from './deck-code';

const sum = (cards: { count: number }[]) => cards.reduce((total, card) => total + card.count, 0);

describe('deck codes', () => {
  it('decodes a published Standard deck: hero, 6 single and 12 double cards', () => {
    const deck = decodeDeckCode('AAECAR8GxwPJBLsFmQfZB/gIDI0B2AGoArUDhwSSBe0G6wfbCe0JgQr+DAA=');
    expect(deck.format).toBe(2);
    expect(deck.heroes).toEqual([31]);
    expect(deck.cards.slice(0, 7)).toEqual([
      { dbfId: 455, count: 1 },
      { dbfId: 585, count: 1 },
      { dbfId: 699, count: 1 },
      { dbfId: 921, count: 1 },
      { dbfId: 985, count: 1 },
      { dbfId: 1144, count: 1 },
      { dbfId: 141, count: 2 },
    ]);
    expect(deck.cards.at(-1)).toEqual({ dbfId: 1662, count: 2 });
    expect(sum(deck.cards)).toBe(30);
  });

  it('reads the n-copies list and numbers of three bytes, and writes the same code back', () => {
    // 0, 1, Wild, one hero 7, no singles, no pairs, two cards with 3 copies: 100000 and 5.
    const bytes = [0, 1, 1, 1, 7, 0, 0, 2, 0xa0, 0x8d, 0x06, 3, 5, 3];
    const code = btoa(String.fromCharCode(...bytes));
    const deck = decodeDeckCode(code);
    expect(deck).toEqual({
      format: 1,
      heroes: [7],
      cards: [
        { dbfId: 100000, count: 3 },
        { dbfId: 5, count: 3 },
      ],
    });
    expect(decodeDeckCode(encodeDeckCode(deck))).toEqual({ ...deck, cards: [...deck.cards].reverse() });
  });

  it.each([
    ['AAEC', 'Код колоды оборван: AAEC'],
    ['AAECAR8GxwPJ', 'Код колоды оборван: AAECAR8GxwPJ'],
    ['', 'Код колоды оборван: '],
    [btoa('\x01\x01\x02'), `Не код колоды: ${btoa('\x01\x01\x02')}`],
    ['не код', 'Не код колоды: не код'],
    [btoa('\x00\x03\x02\x00\x00\x00\x00'), 'Неизвестная версия кода колоды 3'],
  ])('refuses %j', (code, text) => {
    expect(() => decodeDeckCode(code)).toThrow(text);
  });
});
