// The combat simulator against the recorded combats of the test data: how many it can read, how many its
// guided replay follows to the logged end (and where the others depart), and how well its odds match what
// happened (Brier score, and the share of combats whose outcome it gave at least 5 %).
import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { printTable, type BenchRow } from './table';
import { calibration, contested, judgeCorpus, type CombatVerdict } from '../../overlays/sim/corpus/calibrate';
import { readCorpus } from '../../overlays/sim/corpus/games';

const TESTDATA = join(dirname(fileURLToPath(import.meta.url)), '../../../shared/testdata');

if (!existsSync(TESTDATA)) {
  console.log(`\n== Combat corpus: no recorded games at ${TESTDATA}, nothing to compare`);
  process.exit(0);
}

const verdicts = judgeCorpus(readCorpus(TESTDATA), { runs: 5000 });

const count = (test: (verdict: CombatVerdict) => boolean): number => verdicts.filter(test).length;
const rows: BenchRow[] = [{ combats: 'in the corpus', count: verdicts.length }];
const reasons = new Map<string, number>();
for (const verdict of verdicts)
  if (verdict.unreadable) reasons.set(verdict.unreadable, (reasons.get(verdict.unreadable) ?? 0) + 1);
for (const [reason, n] of reasons) rows.push({ combats: `not readable: ${reason}`, count: n });
rows.push({ combats: 'readable', count: count((v) => v.unreadable === null) });
rows.push({
  combats: 'replayed to the logged end',
  count: count((v) => v.replay !== null && !v.replay.departure),
});
const replayed = verdicts.filter((v) => v.replay !== null);
const logged = replayed.reduce((sum, v) => sum + v.combat.attacks.length, 0);
const followed = replayed.reduce((sum, v) => sum + v.replay!.followed, 0);
rows.push({ combats: `their logged attacks followed (of ${logged})`, count: followed });
rows.push({
  combats: 'with the logged damage to the loser',
  count: replayed.filter((v) => v.replay!.damage.logged === v.replay!.damage.simulated).length,
});
const departures = new Map<string, number>();
for (const verdict of verdicts) {
  const kind = verdict.replay?.departure?.kind;
  if (kind) departures.set(kind, (departures.get(kind) ?? 0) + 1);
}
for (const [kind, n] of departures) rows.push({ combats: `departing: ${kind}`, count: n });
printTable('Combat corpus: guided replays of the recorded combats', rows);

const departed = verdicts.filter((v) => v.replay?.departure);
if (departed.length > 0) {
  printTable(
    'Combat corpus: first departures',
    departed.map(({ combat, replay }) => ({
      game: combat.game,
      turn: combat.turn,
      line: replay!.departure!.line,
      kind: replay!.departure!.kind,
      detail: replay!.departure!.detail,
    })),
  );
}

const calibrationRows: BenchRow[] = [
  ['every readable combat', verdicts],
  ['both boards with minions', verdicts.filter(contested)],
].map(([name, list]) => {
  const figures = calibration(list as CombatVerdict[]);
  return {
    combats: name as string,
    count: figures.combats,
    brier: figures.brier.toFixed(3),
    'outcome given >= 5 %': `${(figures.atLeast5 * 100).toFixed(1)} %`,
  };
});
printTable('Combat simulator calibration on the recorded combats (5000 runs each)', calibrationRows);
