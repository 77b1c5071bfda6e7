// The installed tree: CMake lays out one version folder, its install script puts it under a prefix
// with the launcher, the desktop entry, the icons and the metainfo, which the desktop's own validators
// accept; the uninstall removes it all.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, readlinkSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { afterEach, beforeEach, expect, it } from 'vitest';
import { programBinary } from './program';

let root: string;

function run(command: string, args: string[], env: NodeJS.ProcessEnv = process.env) {
  const done = spawnSync(command, args, { env, encoding: 'utf8' });
  return { status: done.status, output: `${done.stdout}${done.stderr}` };
}

beforeEach(() => {
  root = mkdtempSync(join(tmpdir(), 'vantrel-install-'));
});

afterEach(() => rmSync(root, { recursive: true, force: true }));

it('installs under a prefix with a valid desktop entry and metainfo, and uninstalls cleanly', () => {
  const build = dirname(programBinary);
  const version = readFileSync(join(build, 'version.txt'), 'utf8').trim();
  const stage = join(root, `stage/vantrel-${version}`);
  const prefix = join(root, 'prefix');
  expect(run('cmake', ['--install', build, '--prefix', stage])).toMatchObject({ status: 0 });

  const env = { ...process.env, PREFIX: prefix, ASAN_OPTIONS: 'detect_leaks=0' };
  const installed = run(join(stage, 'install'), [], env);
  expect(installed).toMatchObject({ status: 0 });
  expect(installed.output).toContain(`Vantrel ${version} installed`);

  expect(readlinkSync(join(prefix, 'lib/vantrel/current'))).toBe(version);
  expect(run(join(prefix, 'bin/vantrel'), ['--version'], env)).toEqual({ status: 0, output: `${version}\n` });

  const desktop = join(prefix, 'share/applications/org.vantrel.Vantrel.desktop');
  expect(readFileSync(desktop, 'utf8')).toContain(`Exec=${prefix}/bin/vantrel\n`);
  expect(run('desktop-file-validate', [desktop])).toEqual({ status: 0, output: '' });
  const metainfo = join(prefix, 'share/metainfo/org.vantrel.Vantrel.metainfo.xml');
  const validated = run('appstreamcli', ['validate', '--no-net', '--explain', metainfo]);
  expect(validated.status, validated.output).toBe(0);
  for (const size of [16, 32, 48, 64, 128, 256]) {
    const icon = join(prefix, `share/icons/hicolor/${size}x${size}/apps/org.vantrel.Vantrel.png`);
    expect(readFileSync(icon).readUInt32BE(16)).toBe(size); // the PNG header's width
  }

  // Installing the same version again (a repair) keeps one version folder.
  expect(run(join(stage, 'install'), [], env)).toMatchObject({ status: 0 });
  expect(readdirSync(join(prefix, 'lib/vantrel')).sort()).toEqual([version, 'current']);

  expect(run(join(stage, 'install'), ['--uninstall'], env)).toMatchObject({ status: 0 });
  expect(existsSync(join(prefix, 'lib/vantrel'))).toBe(false);
  expect(existsSync(join(prefix, 'bin/vantrel'))).toBe(false);
  expect(existsSync(desktop)).toBe(false);
  expect(existsSync(metainfo)).toBe(false);
  expect(
    spawnSync('find', [join(prefix, 'share/icons'), '-name', '*.png'], { encoding: 'utf8' }).stdout,
  ).toBe('');
});
