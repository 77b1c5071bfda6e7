// Combat simulator speed: 5000 runs of a board in Node, the simulator alone.
import { printTable, timeIt, type BenchRow } from './table';
import { RUNS, scenarios } from './combat-boards';
import { seededRandom } from '../../overlays/sim/random';
import { simulateCombats } from '../../overlays/sim/simulate';

// The machine is shared, so each board is timed in several rounds and the process's CPU time is read
// beside the wall clock: CPU time is the code's own cost, the wall clock adds whatever else runs.
const ROUNDS = 5;

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!;
}

const rows: BenchRow[] = scenarios.map(({ name, board: snapshot, effects, lookup, pools, targetMs }) => {
  const random = seededRandom(7);
  const body = (): void => {
    const odds = simulateCombats(snapshot, lookup, { runs: RUNS, timeMs: Infinity, random, effects, pools });
    if (odds.runs !== RUNS) throw new Error('the run was cut short');
  };
  timeIt(body, 1000); // let the JIT settle
  const wall: number[] = [];
  const cpu: number[] = [];
  for (let round = 0; round < ROUNDS; round++) {
    const start = process.cpuUsage();
    const { msPerRun, runs } = timeIt(body, 400);
    const used = process.cpuUsage(start);
    wall.push(msPerRun);
    cpu.push((used.user + used.system) / 1000 / (runs + 1));
  }
  const cpuMs = median(cpu);
  return {
    board: name,
    runs: RUNS,
    'cpu ms': cpuMs,
    'wall ms (best)': Math.min(...wall),
    'wall ms (median)': median(wall),
    'target ms': targetMs,
    'combats/s (cpu)': Math.round((RUNS / cpuMs) * 1000),
    result: cpuMs < targetMs ? 'ok' : 'SLOW',
  };
});

printTable('Combat simulator: 5000 runs in Node', rows);
