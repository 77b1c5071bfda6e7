import { describe, expect, it } from 'vitest';
import {
  goodPlacement,
  isHistoryDocument,
  ratingChange,
  retained,
  sessionGames,
  type HistoryEntry,
} from './history-doc';

const HOUR = 3_600_000;
const T0 = Date.parse('2026-12-10T12:00:00.000Z');

const game = (at: number, extra: Partial<HistoryEntry> = {}): HistoryEntry => ({
  endedAt: new Date(at).toISOString(),
  hero: 'TB_BaconShop_HERO_49',
  placement: 4,
  duo: false,
  ratingBefore: null,
  ratingAfter: null,
  board: [],
  ...extra,
});

const ends = (games: HistoryEntry[]) => games.map((entry) => entry.endedAt);

describe('the play session', () => {
  it.each([
    ['1 h 59 min apart: one session', 2 * HOUR - 60_000, 2],
    ['2 h apart: a new one', 2 * HOUR, 1],
  ])('%s', (_name, gap, count) => {
    const games = [game(T0), game(T0 + gap)];
    expect(sessionGames(games, false, T0 + gap + 1000, null)).toHaveLength(count);
  });

  it('starts anew at a season reset between two games, not at an ordinary loss', () => {
    const reset = [game(T0, { ratingAfter: 6100 }), game(T0 + HOUR, { ratingBefore: 300 })];
    const loss = [game(T0, { ratingAfter: 6100 }), game(T0 + HOUR, { ratingBefore: 5500 })];
    expect(ends(sessionGames(reset, false, T0 + HOUR, null))).toEqual(ends(reset.slice(1)));
    expect(sessionGames(loss, false, T0 + HOUR, null)).toHaveLength(2);
  });

  it('is empty two hours after the last game, and when the current rating shows a reset', () => {
    const games = [game(T0, { ratingAfter: 6100 })];
    expect(sessionGames([], false, T0, null)).toEqual([]);
    expect(sessionGames(games, false, T0 + 2 * HOUR, null)).toEqual([]);
    expect(sessionGames(games, false, T0 + HOUR, 200)).toEqual([]);
    expect(sessionGames(games, false, T0 + HOUR, 6000)).toHaveLength(1);
  });

  it('keeps the games of the asked mode, sorted by their end', () => {
    const games = [game(T0 + HOUR), game(T0 + 30 * 60_000, { duo: true }), game(T0)];
    expect(ends(sessionGames(games, false, T0 + HOUR, null))).toEqual(ends([games[2]!, games[0]!]));
    expect(ends(sessionGames(games, true, T0 + HOUR, null))).toEqual(ends([games[1]!]));
  });
});

describe('rating change and placement', () => {
  it.each([
    [6000, 6040, 40],
    [6000, 5900, -100],
    [6000, 6000, 0],
    [6000, 6700, null],
    [6000, 5499, null],
    [null, 6000, null],
    [6000, null, null],
  ])('%s -> %s: %s', (before, after, change) => {
    expect(ratingChange(game(T0, { ratingBefore: before, ratingAfter: after }))).toBe(change);
  });

  it.each([
    [4, false, true],
    [5, false, false],
    [2, true, true],
    [3, true, false],
  ])('place %s (duo %s) is good: %s', (placement, duo, good) => {
    expect(goodPlacement({ placement, duo })).toBe(good);
  });
});

describe('the stored document', () => {
  it('keeps the games that ended less than seven days ago', () => {
    const week = 7 * 24 * HOUR;
    const games = [game(T0 - week), game(T0 - week + 1), game(T0)];
    expect(ends(retained(games, T0))).toEqual(ends(games.slice(1)));
  });

  const valid = { games: [game(T0)], rating: { solo: 6000, duo: null } };
  it.each([
    ['a valid document', valid, true],
    ['the empty document', { games: [], rating: { solo: null, duo: null } }, true],
    ['no rating', { games: [] }, false],
    ['a fractional rating', { games: [], rating: { solo: 1.5, duo: null } }, false],
    ['a placement as text', { ...valid, games: [{ ...game(T0), placement: '4' }] }, false],
    [
      'a rating before that is missing',
      { ...valid, games: [{ ...game(T0), ratingBefore: undefined }] },
      false,
    ],
    ['a board that is not a list', { ...valid, games: [{ ...game(T0), board: {} }] }, false],
    ['a list', [], false],
  ])('%s', (_name, value, ok) => {
    expect(isHistoryDocument(value)).toBe(ok);
  });
});
