// The stored history of the user's rated Battlegrounds games and the rules read from it: the play
// session, the rating change of a game, a good placement and how long games are kept.
import type { BoardMinion } from '../bg-types';

export const HISTORY_KEY = 'vantrel.bg.history';
export const HISTORY_EVENT = 'bg-history-changed';

/** A play session ends after this long without a game. */
export const SESSION_GAP_MS = 2 * 3_600_000;
/** Games are kept this long after their end. */
export const RETENTION_MS = 7 * 24 * 3_600_000;
/** A rating step larger than this is not a change the history can explain. */
export const RATING_STEP_MAX = 500;
/** Below this a much lower rating is a new season's. */
const RESET_BELOW = 500;

export interface HistoryEntry {
  /** The game's end, ISO 8601 UTC with milliseconds; also the entry's identity. */
  endedAt: string;
  hero: string;
  placement: number;
  duo: boolean;
  ratingBefore: number | null;
  ratingAfter: number | null;
  board: BoardMinion[];
}

export interface HistoryRatings {
  solo: number | null;
  duo: number | null;
}

export interface HistoryDocument {
  games: HistoryEntry[];
  rating: HistoryRatings;
}

/** What a window broadcasts after it saved the history. */
export interface HistoryNotice {
  from: string;
  store: HistoryDocument;
}

export const emptyHistory = (): HistoryDocument => ({ games: [], rating: { solo: null, duo: null } });

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);
const ratingValue = (value: unknown): value is number | null => value === null || Number.isInteger(value);

export function isHistoryEntry(value: unknown): value is HistoryEntry {
  return (
    isObject(value) &&
    typeof value.endedAt === 'string' &&
    typeof value.hero === 'string' &&
    Number.isInteger(value.placement) &&
    typeof value.duo === 'boolean' &&
    ratingValue(value.ratingBefore) &&
    ratingValue(value.ratingAfter) &&
    Array.isArray(value.board)
  );
}

export function isHistoryDocument(value: unknown): value is HistoryDocument {
  return (
    isObject(value) &&
    Array.isArray(value.games) &&
    value.games.every(isHistoryEntry) &&
    isObject(value.rating) &&
    ratingValue(value.rating.solo) &&
    ratingValue(value.rating.duo)
  );
}

const endOf = (entry: HistoryEntry): number => Date.parse(entry.endedAt);

/** A new season's rating: below 500 and more than 500 lower than the one before. */
export function ratingReset(before: number | null, after: number | null): boolean {
  return before !== null && after !== null && after < RESET_BELOW && before - after > RATING_STEP_MAX;
}

/** The entries of the current play session of one mode, oldest first. */
export function sessionGames(
  games: readonly HistoryEntry[],
  duo: boolean,
  now: number,
  currentRating: number | null,
): HistoryEntry[] {
  const sorted = games.filter((entry) => entry.duo === duo).sort((a, b) => endOf(a) - endOf(b));
  const last = sorted.at(-1);
  if (last === undefined || now - endOf(last) >= SESSION_GAP_MS) return [];
  if (ratingReset(last.ratingAfter, currentRating)) return [];
  let start = 0;
  for (let i = 1; i < sorted.length; i += 1) {
    const previous = sorted[i - 1]!;
    const entry = sorted[i]!;
    if (
      endOf(entry) - endOf(previous) >= SESSION_GAP_MS ||
      ratingReset(previous.ratingAfter, entry.ratingBefore)
    )
      start = i;
  }
  return sorted.slice(start);
}

/** After minus before; none when either is unknown or the step is larger than 500 either way. */
export function ratingChange(entry: HistoryEntry): number | null {
  if (entry.ratingBefore === null || entry.ratingAfter === null) return null;
  const change = entry.ratingAfter - entry.ratingBefore;
  return Math.abs(change) > RATING_STEP_MAX ? null : change;
}

/** Top four, or top two in Duos. */
export const goodPlacement = (entry: Pick<HistoryEntry, 'placement' | 'duo'>): boolean =>
  entry.placement <= (entry.duo ? 2 : 4);

/** The entries that ended less than seven days before `now`. */
export const retained = (games: readonly HistoryEntry[], now: number): HistoryEntry[] =>
  games.filter((entry) => now - endOf(entry) < RETENTION_MS);
