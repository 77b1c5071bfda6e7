// Runs the service double for a demo:
//   npx tsx tools/service-double/main.ts [--port 8765] [--latest 0.2.0]
// then start the program with VANTREL_TEST_SERVICE set to the origin it prints.
import { parseArgs } from 'node:util';
import { startServiceDouble } from './server';

const { values } = parseArgs({
  options: {
    port: { type: 'string', default: '8765' },
    latest: { type: 'string', default: '0.2.0' },
    quiet: { type: 'boolean', default: false },
  },
});

const double = await startServiceDouble({
  port: Number(values.port),
  latestVersion: values.latest,
  log: values.quiet ? undefined : (line) => console.log(`${new Date().toISOString()} ${line}`),
});
console.log(`service double on ${double.origin} (sites ${double.site('ru')} and ${double.site('intl')})`);
console.log(`start the program with: VANTREL_TEST_SERVICE=${double.origin} build/release/vantrel`);

const stop = () => void double.close().then(() => process.exit(0));
process.on('SIGINT', stop);
process.on('SIGTERM', stop);
