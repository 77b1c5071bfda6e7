// Makes the update key pair of a test build: `npx tsx tools/update-test-key.ts <folder>` writes
// <folder>/secret.key (read by the tests that sign packages) and <folder>/public.setting (the build
// setting). An existing pair is kept.
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { exportKey, makeKey, publicKeySetting } from './service-double/minisign';

const folder = process.argv[2];
if (!folder) throw new Error('usage: update-test-key.ts <folder>');
if (!existsSync(join(folder, 'public.setting'))) {
  mkdirSync(folder, { recursive: true });
  const key = makeKey();
  writeFileSync(join(folder, 'secret.key'), exportKey(key), { mode: 0o600 });
  writeFileSync(join(folder, 'public.setting'), publicKeySetting(key));
}
