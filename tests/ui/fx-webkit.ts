// The effect renderer's test page (tests/ui/fixtures/fx-page) built and served on the loopback, opened
// in WebKitGTK's own browser under WebDriver: the renderer runs in a real web view on the display's GL.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import { extname, join, normalize, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { WebDriverSession } from '../e2e/webdriver';

const repo = fileURLToPath(new URL('../..', import.meta.url));
export const MINI_BROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

const TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.png': 'image/png',
  '.woff2': 'font/woff2',
  '.otf': 'font/otf',
};

export interface FxPage {
  page: WebDriverSession;
  /** Runs `body` (an async function body with `fx` in scope) in the page and answers its result. */
  run<T>(body: string, args?: unknown[]): Promise<T>;
  close(): Promise<void>;
}

export async function openFxPage(): Promise<FxPage> {
  const work = mkdtempSync(join(tmpdir(), 'vantrel-fx-page-'));
  const dist = join(work, 'dist');
  const build = spawnSync(
    process.execPath,
    [
      join(repo, 'node_modules/vite/bin/vite.js'),
      'build',
      '--config',
      'tests/ui/fixtures/fx-page/vite.config.ts',
      '--outDir',
      dist,
    ],
    { cwd: repo, encoding: 'utf8' },
  );
  if (build.status !== 0) throw new Error(`vite build failed:\n${build.stderr}${build.stdout}`);
  const server: Server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url ?? '/', 'http://localhost').pathname);
    const file = normalize(join(dist, path === '/' ? 'index.html' : path));
    if (!file.startsWith(dist + sep) || !statSync(file, { throwIfNoEntry: false })?.isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream' });
    response.end(readFileSync(file));
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${(server.address() as AddressInfo).port}/`;
  const page = await WebDriverSession.start({
    binary: MINI_BROWSER,
    args: ['--automation', url],
    env: { ...process.env, ASAN_OPTIONS: 'detect_leaks=0' },
  });
  await page.navigate(url);
  for (let attempt = 0; ; attempt += 1) {
    if (await page.execute<boolean>('return typeof window.fx === "object";').catch(() => false)) break;
    if (attempt > 600) throw new Error('the effect test page never loaded');
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return {
    page,
    run: <T>(body: string, args: unknown[] = []) =>
      page
        .executeAsync<T>(
          `const done = arguments[arguments.length - 1];
         const args = Array.prototype.slice.call(arguments, 0, -1);
         (async (fx, args) => { ${body} })(window.fx, args).then(
           (value) => done({ value }), (error) => done({ error: String(error) }));`,
          args,
        )
        .then((answer) => {
          const { value, error } = answer as { value?: T; error?: string };
          if (error !== undefined) throw new Error(error);
          return value as T;
        }),
    async close() {
      await page.close();
      await new Promise((resolve) => server.close(resolve));
      rmSync(work, { recursive: true, force: true });
    },
  };
}
