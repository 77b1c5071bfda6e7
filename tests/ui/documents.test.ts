// Both documents, built as the program embeds them, in a real browser under the program's content
// security policy: language, fonts, tray labels, error logging and the overlay's transparency.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import { extname, join, normalize, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { catalogues } from '../../ui/i18n/catalogue';

const repo = fileURLToPath(new URL('../..', import.meta.url));
const POLICY =
  "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; " +
  "img-src 'self' data: https://vantrel.ru https://vantrel.app; font-src 'self' data:; " +
  "connect-src 'self' https://vantrel.ru https://vantrel.app; media-src 'self'; object-src 'none'; " +
  "base-uri 'self'; form-action 'none'; frame-src 'none'";
const TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.woff2': 'font/woff2',
  '.woff': 'font/woff',
  '.otf': 'font/otf',
  '.png': 'image/png',
  '.md': 'text/plain; charset=utf-8',
};

let workDir: string;
let server: Server;
let origin: string;
/** The same documents with test overlay screens registered (tests/ui/fixtures/test-screens.ts). */
let fixtureServer: Server;
let fixtureOrigin: string;
let context: BrowserContext;

function serve(root: string): Server {
  return createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url ?? '/', 'http://localhost').pathname);
    const file = normalize(join(root, path));
    if (!file.startsWith(root + sep) || !statSync(file, { throwIfNoEntry: false })?.isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream',
      'Content-Security-Policy': POLICY,
    });
    response.end(readFileSync(file));
  });
}

/** Builds the documents into `dist` with the given extra arguments of `vite build`. */
function buildDocuments(dist: string, extra: string[] = []): void {
  const build = spawnSync(
    process.execPath,
    [
      join(repo, 'node_modules/vite/bin/vite.js'),
      'build',
      ...extra,
      '--outDir',
      dist,
      '--emptyOutDir',
      '--logLevel',
      'error',
    ],
    { cwd: repo, encoding: 'utf8' },
  );
  if (build.status !== 0) throw new Error(`vite build failed:\n${build.stderr}${build.stdout}`);
}

async function listen(root: string): Promise<[Server, string]> {
  const started = serve(root);
  await new Promise<void>((resolve) => started.listen(0, '127.0.0.1', resolve));
  return [started, `http://127.0.0.1:${(started.address() as AddressInfo).port}`];
}

beforeAll(async () => {
  workDir = mkdtempSync(join(tmpdir(), 'vantrel-documents-'));
  buildDocuments(join(workDir, 'dist'));
  buildDocuments(join(workDir, 'fixture'), ['--config', 'tests/ui/fixtures/test-screens.config.ts']);
  [server, origin] = await listen(join(workDir, 'dist'));
  [fixtureServer, fixtureOrigin] = await listen(join(workDir, 'fixture'));

  context = await chromium.launchPersistentContext(join(workDir, 'profile'), {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}, 180_000);

afterAll(async () => {
  await context?.close();
  await new Promise((resolve) => server?.close(resolve));
  await new Promise((resolve) => fixtureServer?.close(resolve));
  if (workDir) rmSync(workDir, { recursive: true, force: true });
});

interface Sent {
  kind: string;
  name?: string;
  args?: Record<string, unknown>;
  /** A window operation's name and argument. */
  op?: string;
  focusable?: boolean;
}

/**
 * What the stand-in back end answers: commands by name (a command set to "hold" never answers), window
 * operations as "window:<op>" and the shell's other messages by kind; and what local storage holds when
 * the document starts.
 */
interface Backend {
  answers?: Record<string, unknown>;
  storage?: Record<string, string>;
}

/** Opens a document as the program's window `label` would, with the back end's channel recorded. */
async function visit(
  file: string,
  label: string,
  language: string,
  backend: Backend = {},
  from = origin,
): Promise<Page> {
  const page = await context.newPage();
  await page.addInitScript(
    ({ label, language, backend }) => {
      for (const [key, value] of Object.entries(backend.storage ?? {})) localStorage.setItem(key, value);
      const host = window as unknown as Record<string, unknown>;
      // Tests may change the answers while the document runs.
      host.__answers = { ...backend.answers };
      Object.defineProperty(window, '__VANTREL_LABEL__', { value: label, writable: false });
      host.__VANTREL_LANG__ = language;
      const sent: unknown[] = [];
      const violations: string[] = [];
      host.__sent = sent;
      host.__violations = violations;
      host.webkit = {
        messageHandlers: {
          vantrel: {
            async postMessage(message: string) {
              const parsed = JSON.parse(message) as { kind: string; name?: string; op?: string };
              sent.push(parsed);
              const answers = host.__answers as Record<string, unknown>;
              const answer =
                answers[parsed.name ?? (parsed.kind === 'window' ? `window:${parsed.op}` : parsed.kind)];
              if (answer === 'hold') return new Promise(() => {});
              return answer === undefined ? null : JSON.stringify(answer);
            },
          },
        },
      };
      document.addEventListener('securitypolicyviolation', (event) =>
        violations.push(`${event.violatedDirective} ${event.blockedURI}`),
      );
    },
    { label, language, backend },
  );
  await page.goto(`${from}/${file}`);
  return page;
}

/** Opens a document (see `visit`) and waits until it has mounted its app. */
async function open(...args: Parameters<typeof visit>): Promise<Page> {
  const page = await visit(...args);
  await page.waitForFunction(
    () => document.querySelector('#app') && '__vue_app__' in document.querySelector('#app')!,
  );
  await page.evaluate(() => document.fonts.ready.then(() => undefined));
  return page;
}

const sent = (page: Page) => page.evaluate(() => (window as unknown as { __sent: Sent[] }).__sent);
const commandArgs = async (page: Page, name: string) =>
  (await sent(page)).filter((message) => message.name === name).map((message) => message.args);
const bodyBackground = (page: Page) => page.evaluate(() => getComputedStyle(document.body).backgroundColor);
const violations = (page: Page) =>
  page.evaluate(() => (window as unknown as { __violations: string[] }).__violations);

interface PlatformFont {
  familyName: string;
  isCustomFont: boolean;
  glyphCount: number;
}

/** The fonts the browser really drew the text of `selector` with. */
async function fontsOf(page: Page, selector: string): Promise<PlatformFont[]> {
  const cdp = await context.newCDPSession(page);
  await cdp.send('DOM.enable');
  await cdp.send('CSS.enable');
  const { root } = await cdp.send('DOM.getDocument');
  const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector });
  const { fonts } = await cdp.send('CSS.getPlatformFontsForNode', { nodeId });
  await cdp.detach();
  return fonts;
}

describe('documents in the browser', { timeout: 60_000 }, () => {
  it('main window in Russian: display and body fonts, Chunkfive served, nothing blocked', async () => {
    const page = await open('index.html', 'main', 'ru');
    expect(await page.getAttribute('html', 'lang')).toBe('ru');
    expect(await page.textContent('[data-test=status-title]')).toBe(catalogues.ru.status.notRunning);
    expect(await page.textContent('[data-test=status-note]')).toBe(catalogues.ru.status.notRunningNote);

    expect(await fontsOf(page, '[data-test=status-note]')).toEqual([
      expect.objectContaining({ familyName: expect.stringMatching(/^Onest/), isCustomFont: true }),
    ]);
    expect(await fontsOf(page, '[data-test=status-title]')).toEqual([
      expect.objectContaining({ familyName: expect.stringMatching(/^Montserrat/), isCustomFont: true }),
    ]);
    const chunkfive = await page.evaluate(async () =>
      (await document.fonts.load('16px Chunkfive', '7')).map((face) => face.status),
    );
    expect(chunkfive).toEqual(['loaded']);

    expect(await bodyBackground(page)).toBe('rgb(20, 22, 27)');
    expect(await commandArgs(page, 'tray_texts')).toEqual([]);
    expect(await violations(page)).toEqual([]);
    await page.close();
  });

  it('main window in Japanese: relabels the tray; Latin in the bundled font, kana from the system', async () => {
    const page = await open('index.html', 'main', 'ja');
    expect(await page.getAttribute('html', 'lang')).toBe('ja');
    expect(await page.textContent('[data-test=status-title]')).toBe(catalogues.ja.status.notRunning);

    const fonts = await fontsOf(page, '[data-test=status-title]');
    expect(fonts).toContainEqual(
      expect.objectContaining({ familyName: expect.stringMatching(/^Montserrat/), isCustomFont: true }),
    );
    expect(fonts.some((font) => !font.isCustomFont && font.glyphCount > 0)).toBe(true);

    expect(await commandArgs(page, 'tray_texts')).toEqual([
      { show: catalogues.ja.tray.show, quit: catalogues.ja.tray.quit },
    ]);
    expect(await violations(page)).toEqual([]);
    await page.close();
  });

  it('logs uncaught errors and unhandled rejections to the program log', async () => {
    const page = await open('overlay.html', 'combat', 'ru');
    await page.evaluate(() => {
      setTimeout(() => {
        throw new Error('проверка');
      });
      void Promise.reject(new Error('отказ'));
    });
    await page.waitForFunction(
      () => (window as unknown as { __sent: Sent[] }).__sent.filter((m) => m.name === 'app_log').length >= 2,
    );
    const lines = await commandArgs(page, 'app_log');
    expect(lines).toContainEqual({
      level: 'error',
      text: expect.stringMatching(/^Uncaught Error: проверка \(.*:\d+\) Error: проверка\n/),
    });
    expect(lines).toContainEqual({
      level: 'error',
      text: expect.stringMatching(/^необработанное обещание: Error: отказ\n/),
    });
    await page.close();
  });
});

/** What the page paints with the browser's own background left out: an empty page paints nothing. */
const paint = (page: Page) => page.screenshot({ omitBackground: true });

async function emptyPaint(): Promise<Buffer> {
  const page = await context.newPage();
  await page.setContent('<!doctype html><html><body></body></html>');
  const shot = await paint(page);
  await page.close();
  return shot;
}

/** The overlay's root and body: background, margin and overflow, and what #app holds. */
const pageFrame = (page: Page) =>
  page.evaluate(() => ({
    frame: [document.documentElement, document.body].map((element) => {
      const style = getComputedStyle(element);
      return `${style.backgroundColor} ${style.margin} ${style.overflow}`;
    }),
    app: document.querySelector('#app')?.children.length ?? null,
  }));

/** The program log's error lines (the service data's retries are warnings, the stand-in has no service). */
const errorLines = async (page: Page) =>
  (await commandArgs(page, 'app_log')).filter((line) => line?.level === 'error');

const EMPTY_AND_CLEAR = { frame: Array(2).fill('rgba(0, 0, 0, 0) 0px hidden'), app: 0 };

describe('the overlay document', { timeout: 60_000 }, () => {
  it.each([
    ['notes', 'es'],
    ['buff-', 'ru'],
  ])('a window labelled "%s" mounts nothing and stays transparent', async (label, language) => {
    const page = await open('overlay.html', label, language);
    expect(await page.getAttribute('html', 'lang')).toBe(language);
    expect(await pageFrame(page)).toEqual(EMPTY_AND_CLEAR);
    expect((await paint(page)).equals(await emptyPaint())).toBe(true);
    expect(await errorLines(page)).toEqual([]);
    expect(await violations(page)).toEqual([]);
    await page.close();
  });

  it('without its script and styles the window is still transparent, without margin or scroll bars', async () => {
    const page = await context.newPage();
    await page.route(/\.(js|css)$/, (route) => route.abort());
    await page.goto(`${origin}/overlay.html`);
    expect(await pageFrame(page)).toEqual(EMPTY_AND_CLEAR);
    expect((await paint(page)).equals(await emptyPaint())).toBe(true);
    await page.close();
  });

  it.each([
    ['combat', 'экран не собрался'],
    ['history', 'экран не нарисовался'],
    ['turn', 'код экрана не загрузился'],
  ])('a screen that fails (%s) is logged and leaves the window empty', async (label, message) => {
    const page = await open('overlay.html', label, 'ru', {}, fixtureOrigin);
    await page.waitForFunction(() =>
      (window as unknown as { __sent: Sent[] }).__sent.some(
        (m) => m.name === 'app_log' && m.args?.level === 'error',
      ),
    );
    expect(await errorLines(page)).toEqual([
      { level: 'error', text: expect.stringContaining(`${message} (`) },
    ]);
    expect(await pageFrame(page)).toEqual(EMPTY_AND_CLEAR);
    expect((await paint(page)).equals(await emptyPaint())).toBe(true);
    await page.close();
  });

  it('mounts no screen before the overlay settings have been read', async () => {
    const page = await visit(
      'overlay.html',
      'lobby',
      'ru',
      { answers: { store_read: 'hold' } },
      fixtureOrigin,
    );
    await page.waitForFunction(() =>
      (window as unknown as { __sent: Sent[] }).__sent.some((m) => m.name === 'store_read'),
    );
    await page.waitForTimeout(500);
    expect(
      await page.evaluate(() => ({
        mounted: '__vue_app__' in document.querySelector('#app')!,
        content: document.querySelector('#app')!.innerHTML,
      })),
    ).toEqual({ mounted: false, content: '' });
    await page.close();
  });

  it('a card folds its body from its 28-pixel button and keeps the state in local storage', async () => {
    const storage = { 'vantrel.lobby.collapsed': '1' };
    const page = await open('overlay.html', 'lobby', 'ru', { storage }, fixtureOrigin);
    await page.waitForSelector('.overlay-card');
    const look = () =>
      page.evaluate(() => ({
        body: document.querySelector('.card-content')?.textContent ?? null,
        label: document.querySelector('[data-test=card-toggle]')?.getAttribute('aria-label'),
        stored: localStorage.getItem('vantrel.lobby.collapsed'),
      }));
    const seen = [await look()];
    await page.click('[data-test=card-toggle]');
    seen.push(await look());
    await page.click('[data-test=card-toggle]');
    seen.push(await look());
    const ru = catalogues.ru.common;
    expect(seen).toEqual([
      { body: null, label: ru.expand, stored: '1' },
      { body: 'Рейтинги соперников', label: ru.collapse, stored: '0' },
      { body: null, label: ru.expand, stored: '1' },
    ]);
    const size = async (selector: string) => {
      const box = await page.locator(selector).boundingBox();
      return [box?.width, box?.height];
    };
    expect([await size('.card-icon'), await size('[data-test=card-toggle]')]).toEqual([
      [22, 22],
      [28, 28],
    ]);
    expect(await page.locator('[data-drag-region]').count()).toBe(1);
    expect(await page.locator('[data-drag-region] .card-title').textContent()).toBe('Лобби');
    expect(await violations(page)).toEqual([]);
    await page.close();
  });

  it('shows the restart notice, and a text field takes the keyboard on a press and gives it back', async () => {
    const page = await open(
      'overlay.html',
      'overlay',
      'ru',
      { answers: { log_config_restart_needed: true } },
      fixtureOrigin,
    );
    await page.waitForSelector('[data-test=game-notice]');
    expect(await page.textContent('[data-test=game-notice]')).toBe(catalogues.ru.notice.logConfigUpdated);
    const windowOps = async () =>
      (await sent(page)).flatMap((message) =>
        message.kind === 'window' ? [`${message.op} ${message.focusable ?? ''}`.trim()] : [],
      );
    await page.click('.search');
    await page.waitForFunction(() => document.activeElement?.classList.contains('search'));
    expect(await windowOps()).toEqual(['setFocusable true', 'focus']);
    await page.evaluate(() => (document.activeElement as HTMLElement).blur());
    await page.waitForFunction(() =>
      (window as unknown as { __sent: Sent[] }).__sent.some(
        (m) => m.kind === 'window' && m.focusable === false,
      ),
    );
    expect(await windowOps()).toEqual(['setFocusable true', 'focus', 'setFocusable false']);
    expect(await errorLines(page)).toEqual([]);
    await page.close();
  });

  it('fades to 30 % while the opponent board strip shows; the strip itself does not fade', async () => {
    const shown = (page: Page, value: boolean) =>
      page.evaluate(
        (value) =>
          (
            window as unknown as { __vantrelEvent: (e: string, p: unknown, s: string) => void }
          ).__vantrelEvent('oppboard-shown', value, 'oppboard'),
        value,
      );
    const opacity = (page: Page) => page.evaluate(() => getComputedStyle(document.documentElement).opacity);
    const lobby = await open('overlay.html', 'lobby', 'ru');
    const strip = await open('overlay.html', 'oppboard', 'ru');
    const seen: string[][] = [];
    for (const value of [true, false]) {
      await shown(lobby, value);
      await shown(strip, value);
      seen.push([await opacity(lobby), await opacity(strip)]);
    }
    expect(seen).toEqual([
      ['0.3', '1'],
      ['1', '1'],
    ]);
    await lobby.close();
    await strip.close();
  });
});

describe('overlay screens over the game', { timeout: 60_000 }, () => {
  const game = { x: 100, y: 50, width: 1600, height: 900, focused: true, minimized: false };
  const answers = (scale: Record<string, number>) => ({
    game_window: game,
    store_read: JSON.stringify({ off: [], scale }),
    'window:scaleFactor': 1,
    'window:outerSize': { width: 300, height: 120 },
  });
  const setGame = (page: Page, value: unknown) =>
    page.evaluate((value) => {
      (window as unknown as { __answers: Record<string, unknown> }).__answers.game_window = value;
    }, value);
  const boxSize = (page: Page) =>
    page.evaluate(() => {
      const box = document.querySelector('[data-test=fit-box]')!.getBoundingClientRect();
      return { width: Math.ceil(box.width), height: Math.ceil(box.height) };
    });
  const lastFit = async (page: Page) => (await commandArgs(page, 'fit_overlay')).at(-1);
  const positions = async (page: Page) =>
    (await sent(page)).flatMap((message) =>
      message.kind === 'window' && message.op === 'setPosition'
        ? [{ x: (message as { x?: number }).x, y: (message as { y?: number }).y }]
        : [],
    );

  it('the hints panel shows with a game notice at its zoom, fitted and placed at the right edge, and folds to a pixel without focus', async () => {
    // Outside a match the panel shows only for a notice: here the game must restart for the log settings.
    const page = await open('overlay.html', 'overlay', 'ru', {
      answers: { ...answers({ panel: 130 }), log_config_restart_needed: true },
    });
    await page.waitForSelector('[data-test=hints-panel]');
    expect(await page.textContent('[data-test=hints-panel]')).toContain(
      catalogues.ru.notice.logConfigUpdated,
    );
    await page.waitForFunction(() =>
      (window as unknown as { __sent: Sent[] }).__sent.some(
        (m) => m.name === 'fit_overlay' && m.args?.width === 494,
      ),
    );
    const fit = (await commandArgs(page, 'fit_overlay')).filter((args) => args?.width === 494).at(-1)!;
    expect(fit.left).toBeUndefined();
    expect(fit.height).toBeGreaterThan(100);
    // The window's right edge 16 pixels inside the game's (its outer width answered as 300), 96 down.
    expect(await positions(page)).toContainEqual({ x: 100 + 1600 - 16 - 300, y: 50 + 96 });

    await setGame(page, { ...game, focused: false });
    await page.waitForSelector('[data-test=hints-panel]', { state: 'detached' });
    await page.waitForFunction(() => {
      const fits = (window as unknown as { __sent: Sent[] }).__sent.filter((m) => m.name === 'fit_overlay');
      return fits.at(-1)?.args?.width === 1 && fits.at(-1)?.args?.height === 1;
    });
    expect(await errorLines(page)).toEqual([]);
    expect(await violations(page)).toEqual([]);
    await page.close();
  });

  it('the turn mark is sized in game heights and its window fitted to it', async () => {
    const page = await open('overlay.html', 'turn', 'ru', { answers: answers({ turn: 80 }) });
    // The board window sends the match's turn while a recruit or combat phase is on.
    await page.evaluate(() =>
      (window as unknown as { __vantrelEvent: (e: string, p: unknown, s: string) => void }).__vantrelEvent(
        'match-buffs',
        { visible: true, turn: 5, buffs: [] },
        'board',
      ),
    );
    await page.waitForSelector('[data-test=mark-pill]');
    const fontSize = await page.evaluate(
      () => getComputedStyle(document.querySelector('[data-test=mark-pill]')!).fontSize,
    );
    expect(fontSize).toBe(`${12 * (900 / 1000) * 0.8}px`);
    const size = await boxSize(page);
    await page.waitForFunction(
      (size) =>
        (window as unknown as { __sent: Sent[] }).__sent.some(
          (m) => m.name === 'fit_overlay' && m.args?.width === size.width && m.args?.height === size.height,
        ),
      size,
    );
    // Hidden until the first answer about the game has come.
    expect((await commandArgs(page, 'fit_overlay'))[0]).toEqual({ width: 1, height: 1, left: true });
    expect(await positions(page)).toEqual([{ x: 100 + 800 + Math.round(0.475 * 900), y: 50 + 279 }]);
    await setGame(page, null);
    await page.waitForSelector('[data-test=mark-pill]', { state: 'detached' });
    expect(await lastFit(page)).toEqual({ width: 1, height: 1, left: true });
    await page.close();
  });
});

describe('update banner in the main window', { timeout: 60_000 }, () => {
  const ru = catalogues.ru.update;
  const offer = { rid: 3, currentVersion: '0.1.0', version: '0.2.0', body: 'Быстрее', rawJson: {} };
  const deliver = (page: Page, payload: unknown) =>
    page.evaluate(
      (payload) =>
        (window as unknown as { __vantrelEvent: (e: string, p: unknown, s: string) => void }).__vantrelEvent(
          'update-download',
          payload,
          '',
        ),
      payload,
    );

  /** Opens the main window after an update to 0.2.0 that did not take, with 0.2.0 offered again. */
  async function openWithOffer(): Promise<Page> {
    const page = await open('index.html', 'main', 'ru', {
      answers: { 'app-version': '0.1.0', update_check: offer, update_download: 'hold' },
      storage: { 'vantrel.update.pending': '0.2.0' },
    });
    await page.waitForSelector('[data-test=update-banner]');
    return page;
  }

  it('says the last update did not take, shows the offer with its notes and installs only on request', async () => {
    const page = await openWithOffer();
    expect(await page.textContent('[data-test=update-result]')).toContain(
      'Обновление до 0.2.0 не установилось — стоит 0.1.0',
    );
    expect(await page.textContent('.update-banner .title')).toBe('Вышла новая версия 0.2.0');
    expect(await page.textContent('.update-banner .notes')).toBe('Что нового: Быстрее');
    expect(await page.textContent('.update-banner .next-launch')).toBe(ru.nextLaunch);
    expect(await commandArgs(page, 'update_download')).toEqual([]);
    expect(await page.evaluate(() => localStorage.getItem('vantrel.update.pending'))).toBeNull();

    await page.click('[data-test=update-install]');
    await page.waitForSelector('[data-test=update-progress]');
    expect(await commandArgs(page, 'update_download')).toEqual([{ rid: 3 }]);
    expect(await violations(page)).toEqual([]);
    await page.close();
  });

  it('without a length shows the size and a running bar; with one, 90% when all is downloaded', async () => {
    const page = await openWithOffer();
    await page.click('[data-test=update-install]');
    await page.waitForSelector('[data-test=update-progress]');
    await deliver(page, { rid: 3, event: 'Started', contentLength: null });
    await deliver(page, { rid: 3, event: 'Progress', chunkLength: 3 * 1048576 });
    await page.waitForFunction(
      () => document.querySelector('[data-test=update-done]')?.textContent === '3,0 МБ',
    );
    expect(await page.getAttribute('.update-banner .bar', 'class')).toContain('indeterminate');
    expect(await page.textContent('[data-test=update-rate]')).toBe(ru.downloadingShort);
    await page.close();

    const counted = await openWithOffer();
    await counted.click('[data-test=update-install]');
    await counted.waitForSelector('[data-test=update-progress]');
    await deliver(counted, { rid: 3, event: 'Started', contentLength: 2 * 1048576 });
    await deliver(counted, { rid: 3, event: 'Progress', chunkLength: 2 * 1048576 });
    await counted.waitForFunction(
      () => document.querySelector('[data-test=update-done]')?.textContent === '90%',
    );
    expect(await counted.getAttribute('.update-banner .fill', 'style')).toContain('width: 90%');
    expect(await counted.textContent('[data-test=update-rate]')).toContain('2,0 МБ из 2,0 МБ');
    await counted.close();
  });
});
