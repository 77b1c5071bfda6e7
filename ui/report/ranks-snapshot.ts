// The user's ranks as last read from the game's memory, and the rank a deck game started at.
import type { RankEntry } from '../service/memory-gate';
import { logTimeToDate, type ParserTime } from '../game/log/log-clock';

export interface RanksSnapshot {
  /** When the ranks were read (milliseconds since the epoch). */
  at: number;
  ranks: RankEntry[];
}

const RANKED_FORMATS: Readonly<Record<string, RankEntry['format']>> = {
  FT_STANDARD: 'standard',
  FT_WILD: 'wild',
  FT_TWIST: 'twist',
};

export interface StartRank {
  starLevel: number | null;
  legendRank: number | null;
}

const NO_RANK: StartRank = { starLevel: null, legendRank: null };

/**
 * The rank a ranked game began at. The snapshot counts only when it was read after the previous game of
 * the log ended and before this one began: earlier ones may predate the last game's stars, later ones
 * already hold this game's.
 */
export function rankAtStart(
  snapshot: RanksSnapshot | null,
  game: {
    gameType: string | null;
    formatType: string | null;
    searchFrom: ParserTime | null;
    startTime: ParserTime;
  },
  logPath: string,
): StartRank {
  const format = game.formatType === null ? undefined : RANKED_FORMATS[game.formatType];
  if (snapshot === null || game.gameType !== 'GT_RANKED' || format === undefined) return NO_RANK;
  const from = game.searchFrom ? logTimeToDate(logPath, game.searchFrom).getTime() : -Infinity;
  const to = logTimeToDate(logPath, game.startTime).getTime();
  if (snapshot.at < from || snapshot.at > to) return NO_RANK;
  const entry = snapshot.ranks.find((rank) => rank.format === format);
  if (!entry) return NO_RANK;
  return { starLevel: entry.starLevel, legendRank: entry.legendRank > 0 ? entry.legendRank : null };
}
