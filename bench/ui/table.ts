// Prints benchmark rows as a plain-text table, the form every `make bench` report takes.
export type BenchRow = Record<string, string | number>;

export function printTable(title: string, rows: BenchRow[]): void {
  if (rows.length === 0) return;
  const columns = Object.keys(rows[0]!);
  const cell = (value: string | number | undefined): string =>
    typeof value === 'number' ? (Number.isInteger(value) ? String(value) : value.toFixed(2)) : (value ?? '');
  const widths = columns.map((column) =>
    Math.max(column.length, ...rows.map((row) => cell(row[column]).length)),
  );
  const line = (values: string[]): string => values.map((value, i) => value.padEnd(widths[i]!)).join('  ');
  console.log(`\n== ${title}`);
  console.log(line(columns));
  console.log(line(widths.map((width) => '-'.repeat(width))));
  for (const row of rows) console.log(line(columns.map((column) => cell(row[column]))));
}

// Runs `body` until at least `minMs` have passed (and at least once); answers the mean milliseconds per run.
export function timeIt(body: () => void, minMs = 500): { msPerRun: number; runs: number } {
  body(); // warm-up
  let runs = 0;
  const start = performance.now();
  let elapsed = 0;
  do {
    body();
    runs += 1;
    elapsed = performance.now() - start;
  } while (elapsed < minMs);
  return { msPerRun: elapsed / runs, runs };
}
