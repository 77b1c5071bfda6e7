// The Power log feed at a start during a long session and during a game: the catch-up of a 100 MB log
// holding about 30 games (the main window from byte 0, the overlays' one shared feed from the last
// game), the cost of one 500 ms cycle while a game is written, the longest stretch the feed keeps a
// document's event loop busy, and the heap a follower holds after a long game.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { setFlagsFromString } from 'node:v8';
import { runInNewContext } from 'node:vm';
import { LogFollower } from '../../ui/game/feed/log-follower';
import type { LogSource } from '../../ui/game/feed/log-source';
import { printTable } from './table';

const TESTDATA = join(dirname(fileURLToPath(import.meta.url)), '../../../shared/testdata');
const GAME_LOG = readFileSync(join(TESTDATA, 'powerlogs/battlegrounds_2022.power.log'), 'latin1');
const LONG_LOG_BYTES = 100 * 1024 * 1024;
const BLOCK_TARGET_MS = 50;

setFlagsFromString('--expose-gc');
const gc = runInNewContext('gc') as () => void;

/** A log growing while the feed reads it, kept as the pieces written; a read answers at most `max` characters. */
class GrowingLog implements LogSource {
  private readonly pieces: string[] = [];
  private readonly starts: number[] = [];
  private length = 0;
  constructor(private readonly entry: number) {}
  append(text: string): void {
    this.pieces.push(text);
    this.starts.push(this.length);
    this.length += text.length;
  }
  latestPowerLog = async () => 'Power.log';
  powerLogEntry = async () => ({ offset: this.entry, spectator: null });
  readLog = async (_path: string, offset: number, max: number) => {
    let i = this.starts.length - 1;
    while (i > 0 && this.starts[i]! > offset) i--;
    const piece = this.pieces[i] ?? '';
    const from = offset - (this.starts[i] ?? 0);
    const text = piece.slice(from, from + max);
    return { reset: false, offset: offset + text.length, text };
  };
  readLoadingScreen = async () => null;
}

/** CPU milliseconds of this process and the longest synchronous stretch while `body` runs. */
async function measure(
  body: () => Promise<void>,
): Promise<{ cpuMs: number; wallMs: number; longestMs: number; longestCpuMs: number }> {
  let longest = 0;
  let longestCpu = 0;
  let last = performance.now();
  let lastCpu = process.cpuUsage();
  let running = true;
  // a timer that notices how late it runs: the event loop was busy for that long. On a shared machine
  // the wall figure also holds the time the process waited for a core; the CPU figure does not (it
  // counts the collector's helper threads too).
  const probe = (): void => {
    const now = performance.now();
    const used = process.cpuUsage(lastCpu);
    lastCpu = process.cpuUsage();
    longest = Math.max(longest, now - last);
    longestCpu = Math.max(longestCpu, (used.user + used.system) / 1000);
    last = now;
    if (running) setTimeout(probe, 0);
  };
  setTimeout(probe, 0);
  const cpu = process.cpuUsage();
  const wall = performance.now();
  await body();
  longest = Math.max(longest, performance.now() - last);
  const tail = process.cpuUsage(lastCpu);
  longestCpu = Math.max(longestCpu, (tail.user + tail.system) / 1000);
  running = false;
  const used = process.cpuUsage(cpu);
  return {
    cpuMs: (used.user + used.system) / 1000,
    wallMs: performance.now() - wall,
    longestMs: longest,
    longestCpuMs: longestCpu,
  };
}

// About 30 games: the long Battlegrounds game (11 MB) repeated, with the other real logs between.
const others = ['176014_friendly_sideboard.power.log', '88998_async_player_name.power.log', 'zayle.log'].map(
  (file) => readFileSync(join(TESTDATA, 'powerlogs', file), 'latin1'),
);
const parts: string[] = [];
let size = 0;
let games = 0;
for (let i = 0; size < LONG_LOG_BYTES; i++) {
  const part = i % 4 === 0 ? GAME_LOG : others[i % others.length]!;
  parts.push(part);
  size += part.length;
  games += part === GAME_LOG ? 1 : part.split('CREATE_GAME').length - 1;
}
const longLog = parts.join('');
const lastGame = longLog.lastIndexOf('D ', longLog.lastIndexOf('CREATE_GAME'));

const rows = [];
for (const [who, entry, fromLastGame] of [
  ['main window, from byte 0', 0, false],
  ['overlays (one shared feed), from the last game', lastGame, true],
] as const) {
  const log = new GrowingLog(entry);
  log.append(longLog);
  const follower = new LogFollower(log, { fromLastGame, deck: true, onGameOver: () => {} });
  const m = await measure(async () => {
    await follower.cycle();
    follower.values();
  });
  rows.push({
    run: `catch-up: ${who}`,
    MB: (longLog.length - entry) / (1024 * 1024),
    'cpu ms': m.cpuMs,
    'wall ms': m.wallMs,
    'longest block ms': m.longestMs,
    'most cpu in one block ms': m.longestCpuMs,
    target: `block <= ${BLOCK_TARGET_MS} ms: ${m.longestMs <= BLOCK_TARGET_MS ? 'met' : 'MISSED'}`,
  });
}

// During a game: the long game written at its own pace, one cycle per 500 ms of its clock.
const lines = GAME_LOG.split('\n');
const seconds = (line: string) => {
  const m = /^D (\d\d):(\d\d):(\d\d)\.(\d)/.exec(line);
  return m ? Number(m[1]) * 3600 + Number(m[2]) * 60 + Number(m[3]) + Number(m[4]) / 10 : -1;
};
const log = new GrowingLog(0);
const follower = new LogFollower(log, { fromLastGame: true, deck: true });
await follower.cycle();
let cycleStart = -1;
const cycleCpu: number[] = [];
let longestCycle = 0;
let longestCycleCpu = 0;
let batch: string[] = [];
const runCycle = async () => {
  log.append(batch.join('\n') + '\n');
  batch = [];
  const m = await measure(async () => {
    if (await follower.cycle()) follower.values();
  });
  cycleCpu.push(m.cpuMs);
  longestCycle = Math.max(longestCycle, m.longestMs);
  longestCycleCpu = Math.max(longestCycleCpu, m.longestCpuMs);
};
for (const line of lines) {
  const at = seconds(line);
  if (at >= 0 && cycleStart >= 0 && at - cycleStart >= 0.5) {
    await runCycle();
    cycleStart = at;
  }
  if (cycleStart < 0 && at >= 0) cycleStart = at;
  batch.push(line.endsWith('\r') ? line.slice(0, -1) : line);
}
await runCycle();
cycleCpu.sort((a, b) => a - b);
const mean = cycleCpu.reduce((a, b) => a + b, 0) / cycleCpu.length;
rows.push({
  run: `one cycle during a game (${cycleCpu.length} cycles): mean / p99 / max cpu ms`,
  MB: GAME_LOG.length / (1024 * 1024),
  'cpu ms': `${mean.toFixed(2)} / ${cycleCpu[Math.floor(cycleCpu.length * 0.99)]!.toFixed(2)} / ${cycleCpu.at(-1)!.toFixed(2)}`,
  'wall ms': '',
  'longest block ms': longestCycle,
  'most cpu in one block ms': longestCycleCpu,
  target: `block <= ${BLOCK_TARGET_MS} ms: ${longestCycle <= BLOCK_TARGET_MS ? 'met' : 'MISSED'}`,
});

// The heap a follower holds after the long game, next to the log's own size.
gc();
const before = process.memoryUsage().heapUsed;
const whole = new GrowingLog(0);
whole.append(GAME_LOG);
let held: LogFollower | null = new LogFollower(whole, { deck: true });
await held.cycle();
gc();
const heldBytes = process.memoryUsage().heapUsed - before;
rows.push({
  run: 'heap held by a follower after the long game',
  MB: GAME_LOG.length / (1024 * 1024),
  'cpu ms': '',
  'wall ms': '',
  'longest block ms': '',
  'most cpu in one block ms': '',
  target: `${(heldBytes / (1024 * 1024)).toFixed(1)} MiB held`,
});
held = null;

printTable(
  `Power log feed: a ${(longLog.length / 1048576).toFixed(0)} MB log of ${games} games, and one long game`,
  rows,
);
