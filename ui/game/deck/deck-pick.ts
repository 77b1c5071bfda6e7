import { logTimeToDate, type ParserTime } from '../log/log-clock';

/** A deck the user took into matchmaking, from the game's deck log. */
export interface DeckPick {
  /** Clock time of the log line, "hh:mm:ss". */
  time: string;
  name: string;
  code: string;
}

const CLOCK = /^(\d\d):(\d\d):(\d\d)$/;
const HALF_DAY = 12 * 3600;

/**
 * The deck in effect for a finished game: the last one picked after the previous game of the log ended
 * (`searchFrom`, null for no lower bound) and before this game began, both bounds included. The deck
 * log's lines carry only a time of day, so its midnights are counted the way the Power log's are.
 * Throws the log clock's error when `powerLog` is not inside a dated log folder.
 */
export function deckPickInEffect(
  picks: readonly DeckPick[],
  powerLog: string,
  game: { searchFrom: ParserTime | null; startTime: ParserTime },
): DeckPick | null {
  const from = game.searchFrom ? logTimeToDate(powerLog, game.searchFrom).getTime() : -Infinity;
  const to = logTimeToDate(powerLog, game.startTime).getTime();
  let days = 0;
  let previous = -1;
  let found: DeckPick | null = null;
  for (const pick of picks) {
    const m = CLOCK.exec(pick.time);
    // a line whose time cannot be read cannot be placed
    if (!m) continue;
    const hours = Number(m[1]);
    const minutes = Number(m[2]);
    const seconds = Number(m[3]);
    const s = hours * 3600 + minutes * 60 + seconds;
    if (previous - s > HALF_DAY) days += 1;
    previous = s;
    const at = logTimeToDate(powerLog, { days, hours, minutes, seconds }).getTime();
    if (at >= from && at <= to) found = pick;
  }
  return found;
}
