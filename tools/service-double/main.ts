// Runs the service double for a demo:
//   npx tsx tools/service-double/main.ts [--port 8765] [--latest 0.2.0] [--fault none|slow|down|wrong]
// then start the program with VANTREL_TEST_SERVICE set to the origin it prints.
import { parseArgs } from 'node:util';
import { DOCUMENT_FAULTS, type DocumentFault } from './documents';
import { startServiceDouble } from './server';

const { values } = parseArgs({
  options: {
    port: { type: 'string', default: '8765' },
    latest: { type: 'string', default: '0.2.0' },
    quiet: { type: 'boolean', default: false },
    // How the statistics packs, card base and feature switches answer: none, slow, down or wrong.
    fault: { type: 'string', default: 'none' },
  },
});

const double = await startServiceDouble({
  port: Number(values.port),
  latestVersion: values.latest,
  fault: (DOCUMENT_FAULTS as readonly string[]).includes(values.fault)
    ? (values.fault as DocumentFault)
    : 'none',
  log: values.quiet ? undefined : (line) => console.log(`${new Date().toISOString()} ${line}`),
});
console.log(`service double on ${double.origin} (sites ${double.site('ru')} and ${double.site('intl')})`);
console.log(`switch the cached documents: curl -X POST ${double.origin}/double/fault/{none,slow,down,wrong}`);
console.log(`publish a new statistics pack: curl -X POST ${double.origin}/double/publish-pack`);
console.log(`start the program with: VANTREL_TEST_SERVICE=${double.origin} build/release/vantrel`);

const stop = () => void double.close().then(() => process.exit(0));
process.on('SIGINT', stop);
process.on('SIGTERM', stop);
