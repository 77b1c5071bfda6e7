// Runs the service double for a demo:
//   npx tsx tools/service-double/main.ts [--port 8765] [--fault none|slow|down|wrong]
//       [--report-fault none|down|<HTTP status>]
//       [--package vantrel-0.2.0-linux-x86_64.tar.gz --version 0.2.0 --update-key build/test/test-update-key/secret.key]
// then start the program with VANTREL_TEST_SERVICE set to the origin it prints. With a package, the
// update endpoint offers it, signed with the given key (the test build's own by default).
import { readFileSync } from 'node:fs';
import { parseArgs } from 'node:util';
import { DOCUMENT_FAULTS, type DocumentFault } from './documents';
import { importKey, signature } from './minisign';
import { parseReportFault, startServiceDouble } from './server';

const { values } = parseArgs({
  options: {
    port: { type: 'string', default: '8765' },
    package: { type: 'string' },
    version: { type: 'string', default: '0.2.0' },
    'update-key': { type: 'string', default: 'build/test/test-update-key/secret.key' },
    quiet: { type: 'boolean', default: false },
    // How the statistics packs, card base and feature switches answer: none, slow, down or wrong.
    fault: { type: 'string', default: 'none' },
    // How the game reports are answered: none, down (dropped) or an HTTP status such as 503.
    'report-fault': { type: 'string', default: 'none' },
  },
});

const double = await startServiceDouble({
  port: Number(values.port),
  fault: (DOCUMENT_FAULTS as readonly string[]).includes(values.fault)
    ? (values.fault as DocumentFault)
    : 'none',
  log: values.quiet ? undefined : (line) => console.log(`${new Date().toISOString()} ${line}`),
});
double.reportFault = parseReportFault(values['report-fault']) ?? 'none';
if (values.package) {
  const bytes = readFileSync(values.package);
  const key = importKey(readFileSync(values['update-key'], 'utf8'));
  double.updates.latest = { version: values.version, package: bytes, signature: signature(key, bytes) };
  console.log(`offering ${values.package} as version ${values.version}`);
}
console.log(`service double on ${double.origin} (sites ${double.site('ru')} and ${double.site('intl')})`);
console.log(`switch the cached documents: curl -X POST ${double.origin}/double/fault/{none,slow,down,wrong}`);
console.log(`switch the game reports: curl -X POST ${double.origin}/double/report-fault/{none,down,503}`);
console.log(`publish a new statistics pack: curl -X POST ${double.origin}/double/publish-pack`);
console.log(`start the program with: VANTREL_TEST_SERVICE=${double.origin} build/release/vantrel`);

const stop = () => void double.close().then(() => process.exit(0));
process.on('SIGINT', stop);
process.on('SIGTERM', stop);
