// Throughput of the Power log tracker on the real logs repeated to 200 MB, fed in 4 MiB chunks the way
// the log feed reads them, next to the throughput of only splitting the same chunks into lines.
// The machine is shared, so speeds are reported by this process's CPU time (which other work skews
// less) as well as by wall time. The two sides run in alternating pairs, so that a slow spell of the
// machine falls on both; the best run of each side counts, and the target is judged on CPU time.
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { MatchTracker } from '../../ui/game/match-tracker';
import { printTable } from './table';

const LOGS = join(dirname(fileURLToPath(import.meta.url)), '../../../shared/testdata/powerlogs');
const TARGET_BYTES = 200 * 1024 * 1024;
const CHUNK = 4 * 1024 * 1024;
const TARGET_MBPS = 60;
const TARGET_SHARE = 0.6;
const RUNS = 5;

const files = readdirSync(LOGS).sort();
const text = files.map((file) => readFileSync(join(LOGS, file), 'utf8')).join('');
const chunks: string[] = [];
for (let at = 0; at < text.length; at += CHUNK) chunks.push(text.slice(at, at + CHUNK));
const passes = Math.ceil(TARGET_BYTES / Buffer.byteLength(text, 'utf8'));
const totalMb = (Buffer.byteLength(text, 'utf8') * passes) / (1024 * 1024);

interface Timing {
  cpu: number;
  wall: number;
}

// Splits the chunks into lines as the feed does: keep the unfinished tail, drop one trailing "\r".
function run(onLine: (line: string) => void): Timing {
  const cpuStart = process.cpuUsage();
  const wallStart = performance.now();
  let rest = '';
  for (let pass = 0; pass < passes; pass++) {
    for (const chunk of chunks) {
      const lines = (rest + chunk).split('\n');
      rest = lines.pop() ?? '';
      for (const line of lines) onLine(line.endsWith('\r') ? line.slice(0, -1) : line);
    }
  }
  if (rest !== '') onLine(rest);
  const cpu = process.cpuUsage(cpuStart);
  return { cpu: (cpu.user + cpu.system) / 1e6, wall: (performance.now() - wallStart) / 1000 };
}

let sink = 0;
const splits: Timing[] = [];
const tracks: Timing[] = [];
for (let round = 0; round < RUNS; round++) {
  splits.push(
    run((line) => {
      sink += line.length;
    }),
  );
  const tracker = new MatchTracker();
  tracks.push(run((line) => tracker.feed(line)));
  sink += tracker.model.entities.size;
}
const best = (timings: Timing[]): Timing => ({
  cpu: Math.min(...timings.map((t) => t.cpu)),
  wall: Math.min(...timings.map((t) => t.wall)),
});
const split = best(splits);
const track = best(tracks);
if (sink < 0) console.log(sink);

const mbps = (t: Timing) => ({ cpu: totalMb / t.cpu, wall: totalMb / t.wall });
const splitSpeed = mbps(split);
const trackSpeed = mbps(track);
const share = trackSpeed.cpu / splitSpeed.cpu;
const met = trackSpeed.cpu >= TARGET_MBPS && share >= TARGET_SHARE;
printTable(
  `Power log tracker: ${files.length} real logs repeated to ${totalMb.toFixed(0)} MB, 4 MiB chunks`,
  [
    {
      run: 'split into lines only',
      'MB/s (cpu)': splitSpeed.cpu,
      'MB/s (wall)': splitSpeed.wall,
      'share of split': '100%',
      target: '',
    },
    {
      run: 'split and track',
      'MB/s (cpu)': trackSpeed.cpu,
      'MB/s (wall)': trackSpeed.wall,
      'share of split': `${(100 * share).toFixed(0)}%`,
      target: `>= ${TARGET_MBPS} MB/s, >= ${100 * TARGET_SHARE}% of split: ${met ? 'met' : 'MISSED'}`,
    },
  ],
);
