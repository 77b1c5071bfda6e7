// Signing in against the service double through the real program, and the fence around its requests.
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer, type Server } from 'node:net';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { startServiceDouble, type ServiceDouble } from '../../tools/service-double/server';
import { WebDriverSession } from './webdriver';
import { UserFolders, killPrograms, programBinary, waitFor } from './program';

let folders: UserFolders;
let double: ServiceDouble;
let session: WebDriverSession | null = null;
let browserLog: string;

/** The desktop's default browser for this test: a script that writes down the addresses it gets. */
function installFakeBrowser(): void {
  browserLog = join(folders.root, 'opened.txt');
  const script = join(folders.root, 'fake-browser');
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${browserLog}'\n`);
  chmodSync(script, 0o755);
  const applications = join(folders.root, 'data/applications');
  mkdirSync(applications, { recursive: true });
  writeFileSync(
    join(applications, 'vantrel-test-browser.desktop'),
    '[Desktop Entry]\nType=Application\nName=Test browser\nNoDisplay=true\n' +
      `Exec=${script} %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n`,
  );
  writeFileSync(
    join(folders.root, 'config/mimeapps.list'),
    '[Default Applications]\nx-scheme-handler/http=vantrel-test-browser.desktop\n' +
      'x-scheme-handler/https=vantrel-test-browser.desktop\n',
  );
  folders.env.XDG_DATA_HOME = join(folders.root, 'data');
}

const opened = () =>
  existsSync(browserLog) ? readFileSync(browserLog, 'utf8').split('\n').filter(Boolean) : [];

/** Starts the program in `language` against the double. */
async function open(language: 'ru' | 'en'): Promise<WebDriverSession> {
  const settings = join(folders.root, 'config/org.vantrel.Vantrel');
  mkdirSync(settings, { recursive: true });
  writeFileSync(join(settings, 'vantrel.lang.json'), JSON.stringify(language));
  folders.env.VANTREL_TEST_SERVICE = double.origin;
  session = await WebDriverSession.start({ binary: programBinary, env: folders.env });
  await session.waitForBridge();
  return session;
}

/** Runs `expression` (a promise) in the document; {ok} or {error}. */
function run(page: WebDriverSession, expression: string): Promise<{ ok?: unknown; error?: string }> {
  return page.executeAsync(
    `const done = arguments[arguments.length - 1];
     const s = window.__vantrelService;
     Promise.resolve().then(() => ${expression}).then((ok) => done({ ok: ok ?? null }), (e) => done({ error: e.message }));`,
  );
}

const linkState = async (page: WebDriverSession) =>
  (await run(page, 's.link.state()')).ok as {
    code: string | null;
    copied: boolean;
    error: string;
    siteUrl: string;
  };

beforeEach(async () => {
  folders = new UserFolders();
  double = await startServiceDouble();
  installFakeBrowser();
});

afterEach(async () => {
  await session?.close();
  session = null;
  await killPrograms();
  await double.close();
  folders.remove();
});

describe('signing in', () => {
  it('links by a code confirmed on the site, keeps the token in the Secret Service and asks /app/me with it', async () => {
    const page = await open('ru');
    expect(await run(page, 's.link.start()')).toEqual({ ok: null });
    const shown = await linkState(page);
    expect(shown.code).toMatch(/^[A-Z0-9]{4}-[A-Z0-9]{4}$/);
    expect(shown.siteUrl).toBe(`${double.origin}/ru/connect`);
    expect(shown.copied).toBe(true);
    await waitFor(() => opened().length > 0, 'the browser to open the site');
    expect(opened()).toEqual([`${double.origin}/ru/connect`]);

    // The user types the code on the site's page.
    const confirmed = await fetch(shown.siteUrl, {
      method: 'POST',
      body: new URLSearchParams({ code: shown.code! }),
    });
    expect(confirmed.status).toBe(200);
    const user = await waitFor(async () => (await run(page, 's.user()')).ok, 'the sign-in to finish');
    expect(user).toMatchObject({ name: 'Тестовый игрок' });
    expect(await linkState(page)).toMatchObject({ code: null, error: '' });

    const stored = (await page.invoke('token_get')).ok as string;
    expect(stored).toMatch(/^ru-/);
    expect(await page.invoke('token_get', { intl: true })).toEqual({ ok: null });
    const me = double.requests.filter((request) => request.path === '/app/me');
    expect(me.map((request) => [request.install, request.authorization])).toEqual([
      ['ru', `Bearer ${stored}`],
    ]);
  });

  it('forgets a token the service rejects and keeps one it cannot reach', async () => {
    let page = await open('en');
    const token = double.issueToken('intl');
    expect(await page.invoke('token_set', { token, intl: true })).toEqual({ ok: null });
    // The document reads the stored token once, at its start (the main window restores the account as
    // it opens): the token is found by the next start.
    await quit();
    page = await open('en');
    expect(await run(page, 's.restore().then(() => s.user())')).toEqual({
      ok: expect.objectContaining({ name: 'Test Player' }),
    });

    double.revoke(token);
    const refused = await run(page, 's.account().then((a) => s.connect(a.token, a.install))');
    expect(refused.error).toBe('The token is not valid — connect your account again');
    expect(await page.invoke('token_get', { intl: true })).toEqual({ ok: null });
    expect(await run(page, 's.user()')).toEqual({ ok: null });

    const kept = double.issueToken('ru');
    expect(await page.invoke('token_set', { token: kept })).toEqual({ ok: null });
    await double.close();
    const offline = await run(page, 's.connect(' + JSON.stringify(kept) + ", 'ru').catch((e) => e.status)");
    expect(offline).toEqual({ ok: 0 });
    expect(await page.invoke('token_get')).toEqual({ ok: kept });
    double = await startServiceDouble(); // for the clean-up
  });
});

/** The files under the test's folders (the keyring's aside) that hold `text`, as UTF-8 or UTF-16. */
const filesHolding = (text: string) => folders.filesHolding(text);

async function quit(): Promise<void> {
  await session?.close();
  session = null;
  await killPrograms();
}

describe('the token an older version kept in local storage', () => {
  it('moves into the Secret Service and leaves no copy in the storage files', async () => {
    // A token the service still knows: the main window checks the account at start and forgets one it
    // refuses.
    const token = double.issueToken('ru');
    let page = await open('ru');
    await page.execute(`localStorage.setItem('vantrel.token', arguments[0]);`, [token]);
    await page.execute("localStorage.setItem('vantrel.install', 'kept-install-id');");
    // Local storage reaches its file a moment later; then the program ends.
    await waitFor(() => filesHolding(token).length > 0, 'the old token to reach the storage file');
    await quit();

    page = await open('ru');
    expect(await run(page, 's.account()')).toEqual({ ok: { token, install: 'ru' } });
    expect(await page.invoke('token_get')).toEqual({ ok: token });
    expect(await page.execute("return localStorage.getItem('vantrel.token');")).toBeNull();
    await waitFor(() => filesHolding('kept-install-id').length > 0, 'the other entries to be written back');
    await quit();
    expect(filesHolding(token)).toEqual([]);
    page = await open('ru');
    expect(await page.execute("return localStorage.getItem('vantrel.install');")).toBe('kept-install-id');
    await quit();
  });
});

describe('the fence around requests', () => {
  let outside: Server;
  let connections = 0;
  let outsidePort = 0;

  beforeEach(async () => {
    connections = 0;
    outside = createServer((socket) => {
      connections += 1;
      socket.destroy();
    });
    await new Promise<void>((resolve) => outside.listen(0, '127.0.0.1', resolve));
    outsidePort = (outside.address() as { port: number }).port;
  });
  afterEach(() => new Promise<void>((resolve) => outside.close(() => resolve())));

  it('refuses every address outside the sites before connecting, redirects included', async () => {
    const page = await open('ru');
    const elsewhere = `http://127.0.0.1:${outsidePort}`;
    const send = (url: string) => run(page, `s.httpRequest({ method: 'GET', url: ${JSON.stringify(url)} })`);
    const refused = [
      `${elsewhere}/ru/api/app/me`,
      `http://127.0.0.1:${outsidePort}@${double.origin.slice('http://'.length)}/ru/api/app/me`,
      `${double.origin.replace('http://', 'http://user@')}/ru/api/app/me`,
      `${double.origin.replace('http:', 'https:')}/ru/api/app/me`,
      'https://vantrel.ru.example.org/api/app/me',
      'http://vantrel.ru/api/app/me',
      'file:///etc/passwd',
      'ftp://127.0.0.1/',
    ];
    for (const url of refused) {
      const answer = await send(url);
      expect(answer.error, url).toMatch(
        /^(Адрес вне сайтов сервиса, запрос не отправлен|Неверный адрес запроса): /,
      );
    }
    expect((await send(`${double.origin}/ru/api/app/flags`)).ok).toMatchObject({ status: 200 });

    // A site may move a document inside the sites; one that sends the program elsewhere gets an
    // error, and the other host no request.
    double.redirects.set('/app/moved', '/ru/api/app/flags');
    double.redirects.set('/app/flags?away', `${elsewhere}/ru/api/app/flags`);
    expect(await run(page, `s.getJson('/app/moved')`)).toEqual({ ok: { disabled: [] } });
    expect(await run(page, `s.getJson('/app/flags?away')`)).toEqual({
      error: `Адрес вне сайтов сервиса, запрос не отправлен: ${elsewhere}/ru/api/app/flags`,
    });

    // Pictures: the documents may show the double's, and load nothing from elsewhere.
    const widths = await page.executeAsync<number[]>(
      `const [sources, done] = arguments;
       Promise.all(sources.map((src) => new Promise((resolve) => {
         const image = new Image();
         image.onload = () => resolve(image.naturalWidth);
         image.onerror = () => resolve(0);
         image.src = src;
       }))).then(done);`,
      [
        [
          `${double.origin}/ru/api/bg/assets/cards/BGS_072.jpg`,
          `${elsewhere}/ru/api/bg/assets/cards/BGS_072.jpg`,
        ],
      ],
    );
    // The double's card art is 128 pixels wide.
    expect(widths).toEqual([128, 0]);
    expect(connections).toBe(0);
  });

  it('opens only http and https addresses in the browser', async () => {
    const page = await open('ru');
    for (const url of [
      'file:///etc/passwd',
      'javascript:alert(1)',
      'vantrel://app/index.html',
      'mailto:a@b.c',
    ]) {
      expect((await run(page, `s.openUrl(${JSON.stringify(url)})`)).error, url).toMatch(
        /^Открываются только адреса http и https: /,
      );
    }
    expect(await run(page, `s.openUrl('https://vantrel.ru/connect')`)).toEqual({ ok: null });
    await waitFor(() => opened().length > 0, 'the browser');
    expect(opened()).toEqual(['https://vantrel.ru/connect']);
  });
});
