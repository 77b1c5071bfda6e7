// Updating an installed copy of the real program from the service double: the check, the download
// with its progress events, the signature, the switch of the installed version and the restart.
import { spawnSync } from 'node:child_process';
import {
  existsSync,
  linkSync,
  mkdirSync,
  readFileSync,
  readdirSync,
  readlinkSync,
  symlinkSync,
  writeFileSync,
} from 'node:fs';
import { dirname, join } from 'node:path';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { importKey, makeKey, signature, type MinisignKey } from '../../tools/service-double/minisign';
import { startServiceDouble, type ServiceDouble } from '../../tools/service-double/server';
import { WebDriverSession } from './webdriver';
import { UserFolders, killPrograms, programBinary, sleep, waitFor } from './program';

const RUNNING = '0.1.0';
const NEXT = '0.1.0.1';
const nextBinary = join(dirname(programBinary), 'vantrel_next_version');
const buildKey = () =>
  importKey(readFileSync(join(dirname(programBinary), 'test-update-key/secret.key'), 'utf8'));

let folders: UserFolders;
let double: ServiceDouble;
let session: WebDriverSession | null = null;
let nextPackage: Buffer;
let key: MinisignKey;

/** The program installed as a user's install script leaves it: <prefix>/lib/vantrel/<version>, current, bin. */
class Installed {
  readonly prefix: string;
  readonly root: string;
  constructor(base: string) {
    this.prefix = join(base, 'prefix');
    this.root = join(this.prefix, 'lib/vantrel');
    mkdirSync(join(this.root, RUNNING), { recursive: true });
    mkdirSync(join(this.prefix, 'bin'));
    linkSync(programBinary, join(this.root, RUNNING, 'vantrel')); // the same file, at no cost
    symlinkSync(RUNNING, join(this.root, 'current'));
    symlinkSync('../lib/vantrel/current/vantrel', join(this.prefix, 'bin/vantrel'));
  }
  get launcher(): string {
    return join(this.prefix, 'bin/vantrel');
  }
  link(name: string): string | null {
    return existsSync(join(this.root, name)) ? readlinkSync(join(this.root, name)) : null;
  }
  entries(): string[] {
    return readdirSync(this.root).sort();
  }
  /** Process ids of programs started from this install. */
  pids(): number[] {
    return readdirSync('/proc')
      .filter((entry) => /^\d+$/.test(entry))
      .filter((pid) => {
        try {
          return readlinkSync(`/proc/${pid}/exe`).startsWith(this.root);
        } catch {
          return false;
        }
      })
      .map(Number);
  }
}

let installed: Installed;

function publish(
  version: string,
  signedBy: MinisignKey | null,
  extra: { cutAfter?: number; size?: number } = {},
): void {
  double.updates.latest = {
    version,
    package: nextPackage,
    signature: signedBy ? signature(signedBy, nextPackage) : '',
    notes: 'Исправления.',
    ...extra,
  };
}

async function open(binary = installed.launcher): Promise<WebDriverSession> {
  const settings = join(folders.root, 'config/org.vantrel.Vantrel');
  mkdirSync(settings, { recursive: true });
  writeFileSync(join(settings, 'vantrel.lang.json'), '"ru"');
  folders.env.VANTREL_TEST_SERVICE = double.origin;
  session = await WebDriverSession.start({ binary, env: folders.env });
  await session.waitForBridge();
  // The banner's own check at start comes first.
  await waitFor(() => double.updates.checks.length > 0, 'the check at start');
  return session;
}

const updatesFolder = () => join(folders.root, 'state/org.vantrel.Vantrel/updates');
const leftovers = () => (existsSync(updatesFolder()) ? readdirSync(updatesFolder()) : []);

/** Runs the download through the bridge, recording the back end's events for the document. */
async function downloadWithEvents(page: WebDriverSession, rid: number) {
  return page.executeAsync<{ ok?: null; error?: string; events: Record<string, unknown>[] }>(
    `const [rid, done] = arguments;
     const events = [];
     const stop = window.__vantrel.listen('update-download', (payload) => events.push(payload));
     window.__vantrel.invoke('update_download', { rid }).then(
       () => { stop(); done({ ok: null, events }); },
       (e) => { stop(); done({ error: e.message, events }); });`,
    [rid],
  );
}

beforeAll(() => {
  // The next version: the same program built with a higher version, as the release tarball holds it.
  key = buildKey();
  const made = spawnSync(
    'sh',
    [
      '-c',
      `t=$(mktemp -d) && mkdir "$t/vantrel-${NEXT}" && ln "$1" "$t/vantrel-${NEXT}/vantrel" &&
            tar -C "$t" -cf - "vantrel-${NEXT}" | gzip -1 && rm -rf "$t"`,
      'sh',
      nextBinary,
    ],
    { maxBuffer: 1 << 30 },
  );
  if (made.status !== 0) throw new Error(`the test package was not made: ${made.stderr}`);
  nextPackage = made.stdout;
});

beforeEach(async () => {
  folders = new UserFolders();
  double = await startServiceDouble();
  installed = new Installed(folders.root);
});

afterEach(async () => {
  await session?.close();
  session = null;
  for (const pid of installed.pids()) {
    try {
      process.kill(pid, 'SIGKILL');
    } catch {
      // gone
    }
  }
  await waitFor(() => installed.pids().length === 0, 'the installed program to end');
  await killPrograms();
  await double.close();
  folders.remove();
});

describe('the update facility', () => {
  it('answers null while the running version is current, and asks the endpoints in order with the language', async () => {
    const page = await open();
    expect(await page.invoke('update_check')).toEqual({ ok: null });
    publish(RUNNING, key);
    expect(await page.invoke('update_check', { intl: true, lang: 'ja' })).toEqual({ ok: null });
    expect(double.updates.checks.slice(-2)).toEqual([
      { install: 'ru', path: `/app/update/linux/x86_64/${RUNNING}` },
      { install: 'intl', path: `/app/update/linux/x86_64/${RUNNING}?lang=ja` },
    ]);
  });

  it('downloads with progress events, checks the signature and switches the installed version', async () => {
    const page = await open();
    publish(NEXT, key);
    const offer = (await page.invoke('update_check')).ok as { rid: number; version: string; rawJson: object };
    expect(offer).toMatchObject({ currentVersion: RUNNING, version: NEXT, body: 'Исправления.' });
    expect(offer.rawJson).toMatchObject({ version: NEXT, size: nextPackage.length });

    const download = await downloadWithEvents(page, offer.rid);
    expect(download.error).toBeUndefined();
    expect(download.events[0]).toEqual({
      rid: offer.rid,
      event: 'Started',
      contentLength: nextPackage.length,
    });
    const chunks = download.events.slice(1);
    expect(chunks.length).toBeGreaterThan(0);
    expect(chunks.every((event) => event.event === 'Progress')).toBe(true);
    expect(chunks.reduce((sum, event) => sum + (event.chunkLength as number), 0)).toBe(nextPackage.length);
    expect(installed.link('current')).toBe(RUNNING); // nothing changes before the install

    expect(await page.invoke('update_install', { rid: offer.rid })).toEqual({ ok: null });
    expect(installed.link('current')).toBe(NEXT);
    expect(installed.link('previous')).toBe(RUNNING);
    expect(installed.entries()).toEqual([RUNNING, NEXT, 'current', 'previous']);
    const launched = spawnSync(installed.launcher, ['--version'], { env: folders.env });
    expect(launched.stdout.toString()).toBe(`${NEXT}\n`);
    expect(leftovers()).toEqual([]);
  });

  it.each([
    [
      'signed by another key',
      () => publish(NEXT, makeKey()),
      'Обновление подписано чужим ключом: пакет не установлен',
    ],
    ['without a signature', () => publish(NEXT, null), 'У обновления нет подписи: пакет не установлен'],
    [
      'whose size is not the one announced',
      () => publish(NEXT, key, { size: nextPackage.length - 1 }),
      'Размер обновления не тот',
    ],
    [
      'cut off in the middle',
      () => publish(NEXT, key, { cutAfter: Math.floor(nextPackage.length / 2) }),
      'Обновление скачалось не полностью',
    ],
  ])('refuses a package %s and leaves the install as it was', async (_, publishIt, why) => {
    const page = await open();
    publishIt();
    const offer = (await page.invoke('update_check')).ok as { rid: number };
    const download = await downloadWithEvents(page, offer.rid);
    expect(download.error).toContain(why);
    const install = await page.invoke('update_install', { rid: offer.rid });
    expect(install.error).toBe('Обновление ещё не скачано');
    expect(installed.entries()).toEqual([RUNNING, 'current']);
    expect(installed.link('current')).toBe(RUNNING);
    expect(leftovers()).toEqual([]);
  });
});

describe('a copy that runs from its build folder', () => {
  it('downloads nothing, since it could not install it', async () => {
    const page = await open(programBinary);
    publish(NEXT, key);
    const offer = (await page.invoke('update_check')).ok as { rid: number };
    const download = await downloadWithEvents(page, offer.rid);
    expect(download.error).toBe(
      'Эта копия программы запущена не из установки и сама не обновляется: поставьте её из архива ' +
        'с сайта или через make install',
    );
    expect(download.events).toEqual([]);
    expect(double.updates.downloads).toEqual([]);
  });
});

describe('the update banner', () => {
  it('installs a newer version at start, restarts into it and says the update took', async () => {
    publish(NEXT, key);
    await open();
    const [pid] = await waitFor(() => installed.pids(), 'the program');
    await waitFor(
      () => folders.programLog().includes(`[start] Vantrel ${NEXT},`),
      'the new version to start',
      60000,
    );
    expect(installed.pids()).toEqual([pid]); // the same process, now the new program
    expect(readlinkSync(`/proc/${pid}/exe`)).toBe(join(installed.root, NEXT, 'vantrel'));
    expect(installed.link('current')).toBe(NEXT);
    expect(installed.link('previous')).toBe(RUNNING);
    await waitFor(
      () => folders.programLog().includes(`[main:info] Обновление до ${NEXT} установилось`),
      'the banner to say the update took',
      30000,
    );
    // The new version finds nothing newer.
    expect(double.updates.downloads).toHaveLength(1);
  });

  it('shows the failure of a badly signed update and keeps the running version', async () => {
    publish(NEXT, makeKey());
    const page = await open();
    await waitFor(
      () =>
        folders
          .programLog()
          .includes('[main:error] Обновление не установилось: Обновление подписано чужим ключом'),
      'the refused install',
      30000,
    );
    const shown = await waitFor(
      () =>
        page.execute<string | null>(
          'return document.querySelector("[data-test=update-error]")?.textContent ?? null;',
        ),
      'the banner to show the failure',
    );
    expect(shown).toBe('Не удалось обновить. Попробуйте ещё раз чуть позже.');
    expect(
      await page.execute<boolean>('return document.querySelector("[data-test=update-install]") !== null;'),
    ).toBe(true);
    await sleep(200);
    expect(installed.entries()).toEqual([RUNNING, 'current']);
    expect(installed.link('current')).toBe(RUNNING);
  });
});
