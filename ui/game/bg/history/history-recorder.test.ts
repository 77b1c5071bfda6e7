// The recorder against games of the shared real logs. Heroes, places and end times were read from the
// logs by hand: the user's hero's last PLAYER_LEADERBOARD_PLACE and the time of the game entity's
// "STATE value=COMPLETE" line.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { ref } from 'vue';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import type { FinishedBgGame } from '../bg-types';
import { LogFollower } from '../../feed/log-follower';
import { HISTORY_KEY, type HistoryDocument, type HistoryEntry } from './history-doc';
import { SettingsBackend, openDocument, type TestDocument } from './testing';

const CORPUS = join(dirname(fileURLToPath(import.meta.url)), '../../../../../shared/testdata/bg-corpus');
const logIn = (folder: string) => `/home/user/Games/Hearthstone/Logs/Hearthstone_${folder}/Power.log`;

/** The logs the tests play, the game folder each was written into, and what reading them by hand gave. */
const LOGS = {
  kay: { file: 'a.f.kay', folder: '2026_12_17_09_40_00', hero: 'TB_BaconShop_HERO_16', place: 7 },
  reconnect: { file: 'reconnect', folder: '2026_12_16_17_20_00', hero: 'TB_BaconShop_HERO_56', place: 6 },
  cosmetic: {
    file: 'cosmetic',
    folder: '2026_12_15_20_50_00',
    hero: 'TB_BaconShop_HERO_49_SKIN_A',
    place: 8,
  },
  unfinished: { file: 'short_game', folder: '2026_12_17_14_40_00', hero: '', place: 0 },
} as const;
type LogName = keyof typeof LOGS;

/** Local end times of the games: the folder's date and the COMPLETE line's time of day. */
const ENDS: Partial<Record<LogName, Date>> = {
  kay: new Date(2026, 11, 17, 9, 59, 40),
  reconnect: new Date(2026, 11, 16, 17, 38, 20),
  cosmetic: new Date(2026, 11, 15, 21, 14, 34),
};

const finished = new Map<LogName, FinishedBgGame[]>();

// The feed yields to the event loop while it parses, so the games are read before the clock is faked.
beforeAll(async () => {
  for (const name of Object.keys(LOGS) as LogName[]) {
    const text = readFileSync(join(CORPUS, `${LOGS[name].file}.power.log`), 'utf8');
    const games: FinishedBgGame[] = [];
    const follower = new LogFollower(
      {
        latestPowerLog: async () => logIn(LOGS[name].folder),
        powerLogEntry: async () => ({ offset: 0, spectator: null }),
        readLog: async (_path, offset, max) => ({
          reset: false,
          offset: Math.min(text.length, offset + max),
          text: text.slice(offset, offset + max),
        }),
        readLoadingScreen: async () => null,
      },
      { onGameOver: (game) => games.push(game) },
    );
    await follower.cycle();
    finished.set(name, games);
  }
}, 60000);

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

interface Program {
  document: TestDocument;
  recorder: ReturnType<TestDocument['recorder']['createHistoryRecorder']>;
  history: ReturnType<TestDocument['store']['bgHistory']>;
  inMatch: ReturnType<typeof ref<boolean>>;
  /** The ratings the game's memory answers with; a function may throw. */
  memory: { answer: () => unknown };
  /** Records every game of the log as the main window's feed hands them over. */
  play(name: LogName): Promise<void>;
  reads(): number;
}

/** The main window with the recorder, the game shown outside a match; the clock at `now`. */
async function startProgram(backend: SettingsBackend, now: Date, answer: () => unknown): Promise<Program> {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'], now });
  const memory = { answer };
  const document = await openDocument('main', backend, { memory_rating: () => memory.answer() });
  const history = document.store.bgHistory();
  const inMatch = ref(false);
  const recorder = document.recorder.createHistoryRecorder(ref(true), inMatch, history);
  await vi.advanceTimersByTimeAsync(0);
  return {
    document,
    recorder,
    history,
    inMatch,
    memory,
    async play(name) {
      for (const game of finished.get(name)!) await recorder.record(game, logIn(LOGS[name].folder));
      await vi.advanceTimersByTimeAsync(0);
    },
    reads: () => document.double.argsOf('memory_rating').length,
  };
}

const rating =
  (solo: number | null, duo: number | null = 4000) =>
  () => ({ scene: 3, solo, duo });
const stored = (backend: SettingsBackend): HistoryDocument => JSON.parse(backend.entries.get(HISTORY_KEY)!);
const later = (date: Date, ms: number) => new Date(date.getTime() + ms);

const entryOf = (name: LogName, extra: Partial<HistoryEntry> = {}) => ({
  endedAt: ENDS[name]!.toISOString(),
  hero: LOGS[name].hero,
  placement: LOGS[name].place,
  duo: false,
  ratingBefore: null,
  ratingAfter: null,
  ...extra,
});

describe('the history recorder', () => {
  it('records a fresh game with the ratings before and after, and nothing twice when the log is read again', async () => {
    const backend = new SettingsBackend();
    const program = await startProgram(backend, later(ENDS.kay!, 60_000), rating(6000));
    // At start it reads the rating once.
    expect(stored(backend).rating).toEqual({ solo: 6000, duo: 4000 });

    await program.play('kay');
    expect(stored(backend)).toMatchObject({
      games: [entryOf('kay', { ratingBefore: 6000 })],
      rating: { solo: null, duo: 4000 },
    });
    expect(stored(backend).games[0]!.board).toEqual(finished.get('kay')![0]!.board);

    // The game publishes the new rating a few seconds later; the poll asks every 3 s meanwhile.
    program.memory.answer = rating(5960);
    await vi.advanceTimersByTimeAsync(3000);
    expect(stored(backend)).toMatchObject({
      games: [entryOf('kay', { ratingBefore: 6000, ratingAfter: 5960 })],
      rating: { solo: 5960, duo: 4000 },
    });
    const reads = program.reads();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(program.reads()).toBe(reads);

    // The program starts again: its feed reads the same log from the start.
    program.recorder.stop();
    const writes = backend.entries.get(HISTORY_KEY);
    const again = await startProgram(backend, later(ENDS.kay!, 120_000), rating(5960));
    await again.play('kay');
    await again.play('kay');
    expect(stored(backend).games).toHaveLength(1);
    expect(backend.entries.get(HISTORY_KEY)).toBe(writes);
    again.recorder.stop();
  });

  it('records old games without ratings, skips an unfinished one and keeps a week', async () => {
    const backend = new SettingsBackend();
    const weekOld: HistoryEntry = {
      ...entryOf('kay'),
      endedAt: later(ENDS.kay!, -7 * 24 * 3_600_000 - 1000).toISOString(),
      board: [],
    };
    backend.entries.set(HISTORY_KEY, JSON.stringify({ games: [weekOld], rating: { solo: 6000, duo: null } }));
    const program = await startProgram(backend, later(ENDS.kay!, 10 * 60_000), rating(6000));
    // Reading the rating keeps the games as they are: old ones go only when a game is recorded.
    expect(stored(backend).games).toEqual([weekOld]);

    await program.play('unfinished');
    expect(stored(backend).games).toEqual([weekOld]);
    for (const name of ['cosmetic', 'reconnect', 'kay'] as const) await program.play(name);
    expect(stored(backend).games).toMatchObject([entryOf('cosmetic'), entryOf('reconnect'), entryOf('kay')]);
    expect(stored(backend).rating).toEqual({ solo: 6000, duo: 4000 });
    // Nothing awaits a rating: no more reads.
    expect(program.reads()).toBe(1);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(program.reads()).toBe(1);
    program.recorder.stop();
  });

  it('takes a rating unchanged for 20 s as the rating after', async () => {
    const backend = new SettingsBackend();
    const program = await startProgram(backend, later(ENDS.kay!, 5000), rating(6000));
    await program.play('kay');
    await vi.advanceTimersByTimeAsync(18_000);
    expect(stored(backend).games[0]!.ratingAfter).toBeNull();
    await vi.advanceTimersByTimeAsync(3000);
    expect(stored(backend).games[0]).toMatchObject({ ratingBefore: 6000, ratingAfter: 6000 });
    program.recorder.stop();
  });

  it('gives up the awaited rating when the next match starts', async () => {
    const backend = new SettingsBackend();
    const program = await startProgram(backend, later(ENDS.kay!, 5000), rating(6000));
    await program.play('kay');
    program.inMatch.value = true;
    await vi.advanceTimersByTimeAsync(30_000);
    const reads = program.reads();
    program.memory.answer = rating(5960);
    program.inMatch.value = false;
    await vi.advanceTimersByTimeAsync(0);
    expect(program.reads()).toBe(reads + 1);
    expect(stored(backend)).toMatchObject({
      games: [entryOf('kay', { ratingBefore: 6000, ratingAfter: null })],
      rating: { solo: 5960, duo: 4000 },
    });
    program.recorder.stop();
  });

  it('says when the rating cannot be read and tries again every 15 s; with memory reading off it never asks', async () => {
    const backend = new SettingsBackend();
    const program = await startProgram(backend, later(ENDS.kay!, 600_000), () => {
      throw new Error('процесс игры не найден');
    });
    expect(program.recorder.error.value).toBe('Рейтинг для истории игр не читается из игры');
    program.memory.answer = rating(6100);
    await vi.advanceTimersByTimeAsync(14_000);
    expect(program.reads()).toBe(1);
    await vi.advanceTimersByTimeAsync(1000);
    expect(stored(backend).rating).toEqual({ solo: 6100, duo: 4000 });
    program.recorder.stop();

    const quiet = new SettingsBackend();
    vi.useRealTimers();
    const off = await startProgram(quiet, later(ENDS.kay!, 5000), rating(6000));
    off.recorder.stop();
    localStorage.setItem('vantrel.memory', '0');
    const closed = off.document.recorder.createHistoryRecorder(ref(true), ref(false), off.history);
    await off.play('kay');
    await vi.advanceTimersByTimeAsync(60_000);
    expect(off.document.double.argsOf('memory_rating')).toHaveLength(1);
    expect(stored(quiet).games).toMatchObject([entryOf('kay', { ratingBefore: 6000 })]);
    closed.stop();
  });

  it('says when a game cannot be recorded', async () => {
    const backend = new SettingsBackend();
    const program = await startProgram(backend, later(ENDS.kay!, 5000), rating(6000));
    await program.recorder.record(finished.get('kay')![0]!, '/home/user/Power.log');
    expect(program.recorder.error.value).toBe('Матч не записался в историю игр');
    program.recorder.stop();
  });
});
