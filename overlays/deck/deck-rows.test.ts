import { describe, expect, it } from 'vitest';
import type { MarkedCard } from '../../ui/game/deck/deck-state';
import type { CardEntry } from '../../ui/service/service-data';
import { deckList, knownPlaces, playedRows, type CardLookup } from './deck-rows';

const CARDS: CardEntry[] = [
  { id: 'BOLT', dbfId: 1, name: 'Молния', cost: 1 },
  { id: 'WAVE', dbfId: 2, name: 'Волна', cost: 1 },
  { id: 'GIANT', dbfId: 3, name: 'Великан', cost: 8 },
  { id: 'TOTEM', dbfId: 4, name: 'Тотем', cost: 0 },
  { id: 'SEER', dbfId: 5, name: 'Провидица', cost: 2, deckPlacement: 'top' },
  { id: 'DIGGER', dbfId: 6, name: 'Копатель', cost: 3, deckPlacement: 'bottom' },
  { id: 'DREDGER', dbfId: 7, name: 'Землечерпалка', cost: 2, dredge: true },
];
const lookup: CardLookup = {
  byId: new Map(CARDS.map((card) => [card.id, card])),
  byDbf: new Map(CARDS.map((card) => [card.dbfId!, card])),
};
const noPlaces = { top: [], bottom: [] };
const mark = (how: 'enter' | 'copy' | 'show', sources: string[], order: number) => ({ how, sources, order });
const marked = (cardId: string, marks: ReturnType<typeof mark>[], created = false): MarkedCard => ({
  cardId,
  marks,
  created,
});

describe('deck list', () => {
  it('counts the copies left as the copies of a pair are drawn', () => {
    const deck = [
      { dbfId: 1, count: 2 },
      { dbfId: 3, count: 1 },
    ];
    const seen = (drawn: string[]) =>
      deckList(deck, noPlaces, drawn, lookup).rows.map((row) => [row.id, row.count, row.left]);
    expect(seen([])).toEqual([
      ['BOLT', 2, 2],
      ['GIANT', 1, 1],
    ]);
    expect(seen(['BOLT'])).toEqual([
      ['BOLT', 2, 1],
      ['GIANT', 1, 1],
    ]);
    expect(seen(['BOLT', 'BOLT', 'GIANT'])).toEqual([
      ['BOLT', 2, 0],
      ['GIANT', 1, 0],
    ]);
  });

  it('sorts by cost then by name in Russian order (Cyrillic first), an unknown card by dbf id at cost 0', () => {
    const deck = [3, 2, 99, 1, 4].map((dbfId) => ({ dbfId, count: 1 }));
    const rows = deckList(deck, noPlaces, [], lookup).rows;
    expect(rows.map((row) => [row.name, row.cost])).toEqual([
      ['Тотем', 0],
      ['dbf:99', null],
      ['Волна', 1],
      ['Молния', 1],
      ['Великан', 8],
    ]);
    expect(rows[1]!.id).toBe('dbf:99');
  });

  it('takes a card at a known place out of the list unless the game made it', () => {
    const deck = [
      { dbfId: 1, count: 2 },
      { dbfId: 3, count: 1 },
    ];
    const places = {
      top: [{ id: 'BOLT', name: 'Молния', cost: 1, created: false }],
      bottom: [
        { id: 'GIANT', name: 'Великан', cost: 8, created: false },
        { id: 'BOLT', name: 'Молния', cost: 1, created: true },
      ],
    };
    expect(deckList(deck, places, ['BOLT'], lookup).rows.map((row) => [row.id, row.count, row.left])).toEqual(
      [['BOLT', 1, 0]],
    );
  });

  it.each([
    [['BOLT', 'X', 'Y'], true],
    [['BOLT', 'GIANT', 'X'], false],
    [['X', 'Y'], false],
  ])('drawn %j: mismatch %s', (drawn, mismatch) => {
    const deck = [
      { dbfId: 1, count: 2 },
      { dbfId: 3, count: 1 },
    ];
    expect(deckList(deck, noPlaces, drawn, lookup).mismatch).toBe(mismatch);
  });
});

describe('known places', () => {
  it('puts a card where the card that brought it puts cards; the newest mark that tells decides', () => {
    const places = knownPlaces(
      [
        marked('BOLT', [mark('enter', ['SEER'], 1)]),
        marked('WAVE', [mark('enter', ['BOLT', 'DIGGER'], 2)]),
        // A newer mark that tells nothing leaves the older one's place.
        marked('GIANT', [mark('enter', ['SEER'], 3), mark('enter', ['BOLT'], 4)]),
        marked('TOTEM', [mark('enter', ['DIGGER'], 5), mark('show', ['DREDGER'], 6)]),
        marked('', [mark('copy', ['DREDGER'], 7)], true),
        marked('SEER', [mark('show', ['BOLT'], 8)]),
      ],
      lookup,
    );
    expect(places.top.map((row) => row.id)).toEqual(['TOTEM', 'GIANT', 'BOLT']);
    expect(places.bottom.map((row) => [row.id, row.name, row.created])).toEqual([
      ['WAVE', 'Волна', false],
      ['', '', true],
    ]);
  });
});

describe('played cards', () => {
  it('lists the newest first with the own turn, a hidden card without a name, an unknown one by id', () => {
    const rows = playedRows(
      [
        { cardId: 'BOLT', turn: 2, created: false },
        { cardId: '', turn: 3, created: false },
        { cardId: 'NEW_1', turn: 6, created: true },
      ],
      lookup,
    );
    expect(rows.map((row) => [row.id, row.name, row.cost, row.turn])).toEqual([
      ['NEW_1', 'NEW_1', null, 3],
      ['', '', null, 2],
      ['BOLT', 'Молния', 1, 1],
    ]);
  });
});
