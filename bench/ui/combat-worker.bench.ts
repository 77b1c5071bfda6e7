// The combat window's odds in the program's own web view: the time from a combat snapshot to its odds
// through the window's worker, beside the same runs on the document's thread, and the longest pause of
// the document's event loop while the worker ran. Needs the program (VANTREL_BIN, by default the bench
// build's) and a display (tools/test-session).
import { existsSync } from 'node:fs';
import { join, resolve } from 'node:path';
import type { OddsTiming } from '../../overlays/combat/expose';
import { UserFolders, documentsByLabel, repoRoot } from '../../tests/e2e/program';
import { WebDriverSession } from '../../tests/e2e/webdriver';
import { RUNS, scenarios } from './combat-boards';
import { printTable, type BenchRow } from './table';

const ROUNDS = 5;
const binary = resolve(process.env.VANTREL_BIN ?? join(repoRoot, 'build/bench/vantrel'));

const median = (values: number[]) => [...values].sort((a, b) => a - b)[values.length >> 1]!;

if (!existsSync(binary)) {
  console.log(`\n== Combat odds in the web view: skipped, no program at ${binary}`);
  process.exit(0);
}

const folders = new UserFolders();
let session: WebDriverSession | null = null;
try {
  session = await WebDriverSession.start({ binary, env: folders.env });
  await session.waitForBridge();
  const combat = (await documentsByLabel(session, ['combat'], '__vantrelCombat')).get('combat')!;
  await session.switchToWindow(combat);
  // one board per script, each well inside the driver's script time limit
  const timings: OddsTiming[] = [];
  for (const { board, cards } of scenarios) {
    const answer = await session.executeAsync<OddsTiming[] | string>(
      `const done = arguments[arguments.length - 1];
       window.__vantrelCombat.measure(arguments[0], arguments[1]).then(done, (e) => done(String(e)));`,
      [[{ snapshot: board, cards, runs: RUNS }], ROUNDS],
    );
    if (typeof answer === 'string') throw new Error(answer);
    timings.push(...answer);
  }
  const rows: BenchRow[] = scenarios.map(({ name }, i) => {
    const { worker, main, workerLongestPause } = timings[i]!;
    return {
      board: name,
      runs: RUNS,
      'worker ms (median)': median(worker),
      'worker ms (best)': Math.min(...worker),
      'main thread ms (median)': median(main),
      'main thread ms (best)': Math.min(...main),
      'longest UI pause ms': workerLongestPause,
    };
  });
  printTable(`Combat odds in the web view: snapshot to odds, ${ROUNDS} rounds`, rows);
} finally {
  await session?.close();
  folders.remove();
}
