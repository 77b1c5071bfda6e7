import { describe, expect, it } from 'vitest';
import { differenceToAverage, lobbyRows, lobbySnapshot, lobbyTypes, ratingsAnswer } from './lobby-rows';

const player = (name: string, hero = '', gameHi = '') => ({ name, hero, gameHi });

describe('lobby rows', () => {
  const answer = ratingsAnswer({
    players: [
      {
        name: 'Ann',
        rating: 6100,
        avgPlacement: 3.4,
        games: 12,
        recent: [{ place: 2, delta: 41, rating: 6100, at: '2025-11-20T18:00:00Z' }],
      },
      { name: 'Bob', rating: 7300, avgPlacement: 4.4, games: 3, recent: [] },
      { name: 'Cy', rating: null, avgPlacement: null, games: 0, recent: [] },
      { rating: 9999 },
    ],
    average: 6500,
    cutoff: 8500,
  });

  it('sorts by rating with unrated players last in lobby order, and marks the user by hero', () => {
    const rows = lobbyRows(
      [player('Dee', 'H4'), player('Ann', 'H1'), player(''), player('Cy', 'H3'), player('Bob', 'H2')],
      answer,
      'H1',
    );
    expect(rows.map((row) => [row.name, row.rating, row.me])).toEqual([
      ['Bob', 7300, false],
      ['Ann', 6100, true],
      ['Dee', null, false],
      ['Cy', null, false],
    ]);
    expect(rows[1]).toMatchObject({ avgPlacement: 3.4, games: 12, recent: [{ place: 2, delta: 41 }] });
    expect(rows[2]).toMatchObject({ games: 0, recent: [] });
    expect(differenceToAverage(rows, answer)).toBe(-400);
  });

  it('marks no row and shows no difference before the user has a hero', () => {
    const rows = lobbyRows([player('Ann', ''), player('Bob', '')], answer, null);
    expect(rows.some((row) => row.me)).toBe(false);
    expect(differenceToAverage(rows, answer)).toBeNull();
  });

  it('reads the memory snapshot and the answer defensively', () => {
    expect(lobbySnapshot(null)).toBeNull();
    expect(
      lobbySnapshot({ players: [{ name: 'A', hero: null, gameHi: '7' }, 3], races: [17, 'x', 20] }),
    ).toEqual({
      players: [player('A', '', '7')],
      races: [17, 20],
    });
    expect(ratingsAnswer('nonsense')).toEqual({ players: [], average: null, cutoff: null });
  });

  it('maps the lobby races through the pack table, unknown ones as RACE_<n>', () => {
    expect(lobbyTypes([17, 99], { '17': 'MURLOC' })).toEqual(['MURLOC', 'RACE_99']);
    expect(lobbyTypes([17], undefined)).toEqual([]);
    // a malformed entry of the pack does not become a type's name
    expect(lobbyTypes([17, 20], { '17': 'MURLOC', '20': 5 } as never)).toEqual(['MURLOC', 'RACE_20']);
  });
});
