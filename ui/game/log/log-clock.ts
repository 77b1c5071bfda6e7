// The Power log's clock: each line carries only a time of day, so midnights are counted as the lines
// pass, and a log folder's name anchors those times to a calendar date.

export interface ParserTime {
  days: number;
  hours: number;
  minutes: number;
  seconds: number;
}

const HALF_DAY = 12 * 3600;

export class LogClock {
  /** Seconds since midnight of the last enveloped line; -1 before the first. */
  lineSeconds = -1;
  /** Midnights passed since the first line read. */
  days = 0;

  advance(seconds: number): void {
    // Threads log slightly out of order; only a step back of more than half a day is a new day.
    if (this.lineSeconds - seconds > HALF_DAY) this.days += 1;
    this.lineSeconds = seconds;
  }

  now(): ParserTime {
    const s = Math.max(0, this.lineSeconds);
    return {
      days: this.days,
      hours: Math.floor(s / 3600),
      minutes: Math.floor(s / 60) % 60,
      seconds: s % 60,
    };
  }
}

const SESSION_FOLDER = /Hearthstone_(\d{4})_(\d\d)_(\d\d)_(\d\d)_(\d\d)_(\d\d)[\\/][^\\/]+$/;

/** Local date-time of a log-clock time, for a log inside the game's "Hearthstone_Y_M_D_h_m_s" folder. */
export function logTimeToDate(logPath: string, time: ParserTime): Date {
  const m = SESSION_FOLDER.exec(logPath);
  if (!m) throw new Error(`Не понять дату сессии по пути лога: ${logPath}`);
  const [year, month, day, hour, minute, second] = m.slice(1).map(Number) as [
    number,
    number,
    number,
    number,
    number,
    number,
  ];
  const base = new Date(year, month - 1, day, hour, minute, second);
  const at = new Date(year, month - 1, day + time.days, time.hours, time.minutes, time.seconds);
  // The first line read was already past the midnight after the session began.
  if (time.days === 0 && at < base) at.setDate(at.getDate() + 1);
  return at;
}
