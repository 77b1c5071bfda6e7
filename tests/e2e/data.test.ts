// The cached service documents and the overlay settings in the real program, against the service double:
// first load, revalidation, a new pack, the service down or answering garbage, and two documents sharing
// a change of the settings.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { startServiceDouble, type ServiceDouble } from '../../tools/service-double/server';
import { WebDriverSession } from './webdriver';
import { UserFolders, documentsByLabel, killPrograms, programBinary, waitFor } from './program';

let folders: UserFolders;
let double: ServiceDouble;
let session: WebDriverSession | null = null;

const settingsFolder = () => join(folders.root, 'config/org.vantrel.Vantrel');

async function open(language: 'ru' | 'en'): Promise<WebDriverSession> {
  mkdirSync(settingsFolder(), { recursive: true });
  writeFileSync(join(settingsFolder(), 'vantrel.lang.json'), JSON.stringify(language));
  folders.env.VANTREL_TEST_SERVICE = double.origin;
  // The data folder does not exist yet: WebKit makes it for local storage.
  folders.env.XDG_DATA_HOME = join(folders.root, 'data');
  session = await WebDriverSession.start({ binary: programBinary, env: folders.env });
  await session.waitForBridge();
  return session;
}

async function quit(): Promise<void> {
  await session?.close();
  session = null;
  await killPrograms();
}

/** Runs `expression` (may be a promise) in the current document with `d` = its data modules. */
async function inDocument<T>(page: WebDriverSession, expression: string): Promise<T> {
  const answer = await page.executeAsync<{ ok?: T; error?: string }>(
    `const done = arguments[arguments.length - 1];
     const d = window.__vantrelData;
     Promise.resolve().then(() => ${expression}).then((ok) => done({ ok: ok ?? null }), (e) => done({ error: String(e && e.message || e) }));`,
  );
  if (answer.error !== undefined) throw new Error(answer.error);
  return answer.ok as T;
}

interface Resource {
  data: { version: number; lang?: string; cards: { id: string }[] } | null;
  error: string;
  lastFailure: string;
  busy: boolean;
}

const pack = (page: WebDriverSession) => inDocument<Resource>(page, 'd.pack()');
const stored = async (page: WebDriverSession, key: string) =>
  JSON.parse(
    (await page.execute<string | null>('return localStorage.getItem(arguments[0]);', [key])) ?? 'null',
  ) as { etag: string; pack?: { version: number } } | null;
const packRequests = () => double.requests.filter((request) => request.path.startsWith('/app/pack'));

beforeEach(async () => {
  folders = new UserFolders();
  double = await startServiceDouble();
});

afterEach(async () => {
  await quit();
  await double.close();
  folders.remove();
});

describe('the cached service documents in the program', () => {
  it('load at start, keep the copy on 304 and take a new pack when the service has one', async () => {
    const page = await open('ru');
    const first = await waitFor(async () => (await pack(page)).data, 'the statistics pack');
    expect(first).toMatchObject({ version: 42, lang: 'ru' });
    await waitFor(async () => (await inDocument<Resource>(page, 'd.cards()')).data, 'the card base');
    await waitFor(async () => (await inDocument<Resource>(page, 'd.flags()')).data, 'the switches');
    expect(await inDocument<string>(page, 'd.packStatus()')).toMatch(
      /^База обновлена \d+ ноября.* \d\d:\d\d$/,
    );
    const kept = (await stored(page, 'vantrel.pack'))!;
    expect(kept.pack?.version).toBe(42);
    expect(packRequests()[0]).toMatchObject({ path: '/app/pack?mmr=100', ifNoneMatch: null });

    const before = packRequests().length;
    await inDocument(page, 'd.refresh()');
    const asked = packRequests().slice(before);
    // Every document that has started the pack asks with the tag of the copy they share.
    expect(asked.length).toBeGreaterThan(0);
    for (const request of asked) expect(request.ifNoneMatch).toBe(kept.etag);
    expect(await pack(page)).toMatchObject({ data: { version: 42 }, error: '', lastFailure: '' });

    double.documents.publishPack();
    await inDocument(page, 'd.refresh()');
    expect((await pack(page)).data?.version).toBe(43);
    const replaced = (await stored(page, 'vantrel.pack'))!;
    expect(replaced.pack?.version).toBe(43);
    expect(replaced.etag).not.toBe(kept.etag);
  });

  it('work from the kept copy when the service is down at start, and keep the last good copy on a garbled answer', async () => {
    let page = await open('en');
    const good = await waitFor(async () => (await pack(page)).data, 'the statistics pack');
    const { etag } = (await stored(page, 'vantrel.pack.en'))!;
    const tag = etag.replaceAll('"', ''); // stored inside JSON, where its quotes are escaped
    await waitFor(() => folders.filesHolding(tag).length > 0, 'the pack to reach the storage file');
    await quit();

    double.documents.fault = 'down';
    page = await open('en');
    expect((await pack(page)).data).toEqual(good);
    const down = await waitFor(async () => {
      const now = await pack(page);
      return now.lastFailure ? now : null;
    }, 'the failed fetch');
    expect(down).toMatchObject({ error: '', lastFailure: 'no connection to the Vantrel server' });
    expect(await inDocument<string>(page, 'd.packStatus()')).toMatch(
      /^Data updated .+ · no connection to the Vantrel server$/,
    );
    expect(folders.programLog()).toContain(
      '[main:warn] /app/pack?mmr=100&lang=en: не загрузилось, повтор через 10 с: no connection to the Vantrel server\n',
    );

    double.documents.fault = 'wrong';
    double.documents.publishPack();
    await inDocument(page, 'd.refresh()');
    expect(await pack(page)).toMatchObject({
      data: good,
      error: '',
      lastFailure: 'the server returned an error',
    });
    expect((await stored(page, 'vantrel.pack.en'))?.etag).toBe(etag);

    double.documents.fault = 'none';
    await inDocument(page, 'd.refresh()');
    expect(await pack(page)).toMatchObject({ data: { version: good!.version + 1 }, lastFailure: '' });
  });
});

describe('the overlay settings in two documents', () => {
  it('reach the other window when changed in one, and follow the service switches', async () => {
    const page = await open('ru');
    const handles = await documentsByLabel(page, ['main', 'lobby'], '__vantrelData');
    const inWindow = async <T>(label: string, expression: string) => {
      await page.switchToWindow(handles.get(label)!);
      return inDocument<T>(page, expression);
    };
    await inWindow('lobby', 'd.settings.load()');
    await inWindow(
      'main',
      "d.settings.setOn('lobby', false).then(() => d.settings.setPercent('combat', 80))",
    );
    await waitFor(
      async () => (await inWindow<number>('lobby', "d.settings.percent('combat')")) === 80,
      'the change to reach the lobby window',
    );
    expect(await inWindow('lobby', 'd.settings.current()')).toEqual({
      off: ['lobby'],
      scale: { combat: 80 },
    });
    expect(await inWindow('lobby', 'd.settings.error()')).toBe('');
    const file = join(settingsFolder(), 'vantrel.overlay-settings.json');
    expect(JSON.parse(readFileSync(file, 'utf8'))).toEqual({ off: ['lobby'], scale: { combat: 80 } });
    await expect(inWindow('main', "d.settings.setPercent('combat', 75)")).rejects.toThrow(
      'Размер 75% вне 70–130 с шагом 10',
    );

    double.disabled = ['combat-odds'];
    await inWindow('lobby', 'd.refresh()');
    expect(await inWindow('lobby', "[d.settings.isOn('combat'), d.settings.isChosen('combat')]")).toEqual([
      false,
      true,
    ]);
  });
});
