// Plays recorded games into the game's Logs folder as the running game writes them: a new dated log
// folder for the session, then Power.log and LoadingScreen.log line by line, at the recorded pace or
// faster, each line stamped with the clock time at which it is written.
import { closeSync, mkdirSync, openSync, readdirSync, readFileSync, writeSync } from 'node:fs';
import { join } from 'node:path';

export type LogFile = 'Power.log' | 'LoadingScreen.log';

/** One line of a recorded game: its text without the line end, and the end the recording gave it. */
export interface LogEntry {
  file: LogFile;
  text: string;
  end: string;
}

/** A recorded game: its lines in the order the game wrote them. */
export interface Recording {
  name: string;
  entries: LogEntry[];
}

const STAMP = /^([A-Z]) (\d{2}):(\d{2}):(\d{2})\.(\d+) /;
const DAY = 24 * 3600 * 1000;
const DATED_FOLDER = /^Hearthstone_\d{4}(_\d{2}){5}$/;

/** The clock time of a log line in milliseconds after midnight, or null for a line without one. */
export function lineTime(text: string): number | null {
  const match = STAMP.exec(text);
  if (!match) return null;
  const [, , hours, minutes, seconds, fraction] = match;
  return ((+hours! * 60 + +minutes!) * 60 + +seconds!) * 1000 + Math.floor(+`0.${fraction}` * 1000);
}

/** The recorded time between two line times; a game that runs past midnight goes on the next day. */
export function recordedGap(from: number, to: number): number {
  if (to >= from) return to - from;
  // A clock that went back by more than half a day went past midnight; a little back is no wait.
  return from - to > DAY / 2 ? to + DAY - from : 0;
}

const two = (value: number) => String(value).padStart(2, '0');

/** The line with its time replaced by the local clock time of `now`, in the game's seven decimals. */
export function restamp(text: string, now: Date): string {
  const match = STAMP.exec(text);
  if (!match) return text;
  const clock = `${two(now.getHours())}:${two(now.getMinutes())}:${two(now.getSeconds())}`;
  const fraction = `${String(now.getMilliseconds()).padStart(3, '0')}0000`;
  return `${match[1]} ${clock}.${fraction} ${text.slice(match[0].length)}`;
}

/** The line the game writes into its log when it cuts the log at its size limit. */
export function truncationLine(now: Date): string {
  return restamp(
    'D 00:00:00.0000000 Truncating log, which has reached the size limit of 10000000 bytes',
    now,
  );
}

/** The name the game gives the log folder of a session started at `when` (local time). */
export function datedFolderName(when: Date): string {
  return (
    `Hearthstone_${when.getFullYear()}_${two(when.getMonth() + 1)}_${two(when.getDate())}_` +
    `${two(when.getHours())}_${two(when.getMinutes())}_${two(when.getSeconds())}`
  );
}

/**
 * Makes the log folder of a new session under `logs`: named after `now`, or after the first later second
 * that sorts after every dated folder already there, so that it is the newest one.
 */
export function startLogFolder(logs: string, now: Date): string {
  mkdirSync(logs, { recursive: true });
  const newest = readdirSync(logs, { withFileTypes: true })
    .filter((entry) => entry.isDirectory() && DATED_FOLDER.test(entry.name))
    .map((entry) => entry.name)
    .sort()
    .at(-1);
  const when = new Date(now);
  while (newest !== undefined && datedFolderName(when) <= newest) when.setSeconds(when.getSeconds() + 1);
  const folder = join(logs, datedFolderName(when));
  mkdirSync(folder);
  return folder;
}

function splitLines(text: string): { text: string; end: string }[] {
  const lines = text.split('\n');
  if (lines.at(-1) === '') lines.pop();
  return lines.map((line) =>
    line.endsWith('\r') ? { text: line.slice(0, -1), end: '\r\n' } : { text: line, end: '\n' },
  );
}

/**
 * A game read from a Power.log, framed by the scene changes the game writes to LoadingScreen.log around
 * it: from the hub into the mode's menu, into the game, and back to the menu after its last line.
 */
export function recordedGame(name: string, powerLog: string, menu: 'BACON' | 'TOURNAMENT'): Recording {
  const power = splitLines(readFileSync(powerLog, 'latin1'));
  const first = power.find((line) => lineTime(line.text) !== null)?.text ?? 'D 00:00:00.0000000 ';
  const last = [...power].reverse().find((line) => lineTime(line.text) !== null)?.text ?? first;
  const end = power[0]?.end ?? '\r\n';
  const scene = (stampedLike: string, from: string, to: string): LogEntry => ({
    file: 'LoadingScreen.log',
    text: `${stampedLike.slice(0, 19)}LoadingScreen.OnSceneLoaded() - prevMode=${from} currMode=${to}`,
    end,
  });
  return {
    name,
    entries: [
      scene(first, 'HUB', menu),
      scene(first, menu, 'GAMEPLAY'),
      ...power.map((line) => ({ file: 'Power.log' as const, ...line })),
      scene(last, 'GAMEPLAY', menu),
    ],
  };
}

/** The scene a LoadingScreen line enters, or null for any other line. */
export function sceneOf(entry: LogEntry): string | null {
  if (entry.file !== 'LoadingScreen.log') return null;
  return /currMode=(\w+)/.exec(entry.text)?.[1] ?? null;
}

export interface PlayerOptions {
  /** Times faster than recorded; Infinity writes without waiting. */
  speed: number;
  /** Waits are gathered until they reach this many milliseconds, so that a fast game is not a flood of
   * tiny timers; the pace over the whole game stays the recorded one. */
  minWait?: number;
  sleep?: (ms: number) => Promise<void>;
  now?: () => Date;
  /** Called after each line is written; the player waits for it (a caller may pause the game there). */
  afterLine?: (entry: LogEntry, index: number) => void | Promise<void>;
}

const realSleep = (ms: number) => new Promise<void>((done) => setTimeout(done, ms));

/** Writes recorded games into one log folder, line by line, as the game would. */
export class LogPlayer {
  private readonly files = new Map<LogFile, number>();
  private stopped = false;

  constructor(
    readonly folder: string,
    private readonly options: PlayerOptions,
  ) {
    if (!(options.speed > 0)) throw new Error(`the speed must be above 0, not ${options.speed}`);
  }

  /** Plays the recordings one after another, `pause` recorded milliseconds apart. */
  async play(recordings: Recording[], pause = 10000): Promise<void> {
    const sleep = this.options.sleep ?? realSleep;
    const now = this.options.now ?? (() => new Date());
    const minWait = this.options.minWait ?? 25;
    let owed = 0;
    const wait = async (recorded: number, force: boolean) => {
      if (this.options.speed === Infinity) return;
      owed += recorded / this.options.speed;
      if (owed > 0 && (owed >= minWait || force)) {
        await sleep(owed);
        owed = 0;
      }
    };
    try {
      for (const [number, recording] of recordings.entries()) {
        if (number > 0) await wait(pause, true);
        let previous: number | null = null;
        for (const [index, entry] of recording.entries.entries()) {
          const time = lineTime(entry.text);
          if (time !== null) {
            if (previous !== null) await wait(recordedGap(previous, time), false);
            previous = time;
          }
          if (this.stopped) return;
          this.write(entry.file, `${restamp(entry.text, now())}${entry.end}`);
          await this.options.afterLine?.(entry, index);
        }
      }
    } finally {
      this.close();
    }
  }

  /** Ends a running `play` before its next line and closes the files. */
  stop(): void {
    this.stopped = true;
    this.close();
  }

  private close(): void {
    for (const descriptor of this.files.values()) closeSync(descriptor);
    this.files.clear();
  }

  private write(file: LogFile, text: string): void {
    let descriptor = this.files.get(file);
    if (descriptor === undefined) {
      descriptor = openSync(join(this.folder, file), 'a');
      this.files.set(file, descriptor);
    }
    writeSync(descriptor, Buffer.from(text, 'latin1'));
  }
}

/** The speed from DEMO_SPEED: a number above 0, or "max" for no waiting; `fallback` when unset. */
export function demoSpeed(value: string | undefined, fallback: number): number {
  if (value === undefined || value === '') return fallback;
  if (value === 'max') return Infinity;
  const speed = Number(value);
  if (!(speed > 0) || !Number.isFinite(speed))
    throw new Error(`DEMO_SPEED must be a number above 0 or "max", not "${value}"`);
  return speed;
}
