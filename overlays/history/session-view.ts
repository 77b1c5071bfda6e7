// What the history window shows of the current play session of one mode.
import {
  ratingChange,
  sessionGames,
  type HistoryDocument,
  type HistoryEntry,
} from '../../ui/game/bg/history/history-doc';
import type { BgState } from '../../ui/game/bg/bg-types';
import type { CardEntry } from '../../ui/service/service-data';

/** Games listed at most, newest first. */
export const RECENT_GAMES = 8;

export interface SessionView {
  /** The last games of the session, newest first. */
  recent: HistoryEntry[];
  /** The rating before the session's first game, else the current one. */
  start: number | null;
  /** The current rating, else the newest game's rating after or before. */
  now: number | null;
}

export function sessionView(history: HistoryDocument, duo: boolean, now: number): SessionView {
  const current = history.rating[duo ? 'duo' : 'solo'];
  const games = sessionGames(history.games, duo, now, current);
  const recent = games.slice(-RECENT_GAMES).reverse();
  let latest = current;
  for (let i = games.length - 1; latest === null && i >= 0; i -= 1)
    latest = games[i]!.ratingAfter ?? games[i]!.ratingBefore;
  return {
    recent,
    start: games.length > 0 ? games[0]!.ratingBefore : current,
    now: latest,
  };
}

/** A live match of the user's that is not against the computer. */
export const ratedMatchShown = (state: BgState | null, inMatch: boolean): boolean =>
  inMatch && state !== null && !state.spectating && !state.vsAi;

const SKIN = /_SKIN_[A-Z0-9]+$/;

/** The hero's base card: the card table's `normalId`, else the id without a skin suffix. */
export function heroBaseId(heroId: string, cards: ReadonlyMap<string, CardEntry>): string {
  const normal = cards.get(heroId)?.normalId;
  return typeof normal === 'string' && normal !== '' ? normal : heroId.replace(SKIN, '');
}

/** The rating change as shown: "+" before zero or more, "-" when unknown. */
export function changeText(entry: HistoryEntry, format: (value: number) => string): string {
  const change = ratingChange(entry);
  if (change === null) return '-';
  return change >= 0 ? `+${format(change)}` : `-${format(-change)}`;
}
