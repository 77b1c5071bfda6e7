// The real program, driven through its main window's document.
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { WebDriverSession } from './webdriver';
import {
  StandInGame,
  UserFolders,
  killPrograms,
  programBinary,
  programPids,
  sleep,
  startProgram,
  waitFor,
} from './program';

let folders: UserFolders;
let session: WebDriverSession | null = null;

async function open(): Promise<WebDriverSession> {
  session = await WebDriverSession.start({ binary: programBinary, env: folders.env });
  await session.waitForBridge();
  return session;
}

beforeEach(() => {
  folders = new UserFolders();
});

afterEach(async () => {
  await session?.close();
  session = null;
  await killPrograms();
  folders.remove();
});

describe('the command channel', () => {
  it('answers, refuses bad arguments with the text, and ignores extra keys', async () => {
    const page = await open();
    expect(await page.invoke('app_crashed_last_time')).toEqual({ ok: false });
    expect(await page.invoke('store_write', { name: 'vantrel.test', json: '{"a":1}', extra: 5 })).toEqual({
      ok: null,
    });
    expect(await page.invoke('store_read', { name: 'vantrel.test' })).toEqual({ ok: '{"a":1}' });
    expect(await page.invoke('store_read', { name: 'vantrel.never' })).toEqual({ ok: null });

    expect(await page.invoke('store_read', {})).toEqual({
      error: 'Неверные аргументы команды store_read: нет ключа name',
    });
    expect(await page.invoke('store_write', { name: 'x', json: 1 })).toEqual({
      error: 'Неверные аргументы команды store_write: ключ json: нужно текст',
    });
    expect(await page.invoke('store_read', { name: 'a/b' })).toEqual({
      error: 'Недопустимое имя записи: "a/b"',
    });
    expect(await page.invoke('no_such_command')).toEqual({ error: 'Нет такой команды: no_such_command' });
  });

  it('keeps tokens in the Secret Service, one per install', async () => {
    const page = await open();
    expect(await page.invoke('token_set', { token: 'e2e-ru' })).toEqual({ ok: null });
    expect(await page.invoke('token_get')).toEqual({ ok: 'e2e-ru' });
    expect(await page.invoke('token_get', { intl: true })).toEqual({ ok: null });
    expect(await page.invoke('token_forget', { intl: null })).toEqual({ ok: null });
    expect(await page.invoke('token_get', { intl: false })).toEqual({ ok: null });
  });

  it('writes app_log lines with the window label', async () => {
    const page = await open();
    expect(await page.invoke('app_log', { level: 'error', text: 'сбой в документе\n' })).toEqual({
      ok: null,
    });
    expect(folders.programLog()).toMatch(/ UTC \[main:error\] сбой в документе\n/);
  });
});

describe('the language entry', () => {
  const writeLanguage = (json: string) => {
    const folder = join(folders.root, 'config/org.vantrel.Vantrel');
    mkdirSync(folder, { recursive: true });
    writeFileSync(join(folder, 'vantrel.lang.json'), json);
  };

  it('is set in the document from the stored entry', async () => {
    writeLanguage('"es"');
    const page = await open();
    expect(await page.execute('return window.__VANTREL_LANG__;')).toBe('es');
  });

  it('is logged in the program log when it is not a string, and no language is set', async () => {
    writeLanguage('42');
    const page = await open();
    expect(await page.execute('return window.__VANTREL_LANG__ ?? null;')).toBeNull();
    expect(folders.programLog()).toMatch(
      / UTC \[lang\] выбранный язык не прочитан, язык системы: vantrel\.lang: ожидалась строка, а там 42\n/,
    );
  });
});

describe('events', () => {
  it('reach documents through the back end with the sender label', async () => {
    const page = await open();
    const received = await page.executeAsync<unknown[]>(`
      const done = arguments[arguments.length - 1];
      const got = [];
      window.__vantrel.listen('e2e-ping', (payload, sender) => {
        got.push([payload, sender]);
        if (got.length === 2) done(got);
      });
      window.__vantrel.emit('e2e-ping', { n: 1, text: 'всем' });
      window.__vantrel.emitTo('main', 'e2e-ping', [2]);
    `);
    expect(received).toEqual([
      [{ n: 1, text: 'всем' }, 'main'],
      [[2], 'main'],
    ]);
  });
});

describe('the document security policy', () => {
  it('refuses inline scripts and eval', async () => {
    const page = await open();
    const outcome = await page.executeAsync<{
      evalBlocked: boolean;
      inlineRan: boolean;
      violations: string[];
    }>(`
      const done = arguments[arguments.length - 1];
      const violations = [];
      document.addEventListener('securitypolicyviolation', (e) => violations.push(e.violatedDirective));
      let evalBlocked = false;
      try { window.eval('1 + 1'); } catch (e) { evalBlocked = e instanceof EvalError; }
      const script = document.createElement('script');
      script.textContent = 'window.__inlineRan = true;';
      document.body.appendChild(script);
      // Violation reports arrive in a later task; wait for both (eval and the inline script) or give up.
      const started = Date.now();
      const report = () => {
        if (violations.length >= 2 || Date.now() - started > 3000) {
          done({ evalBlocked, inlineRan: window.__inlineRan === true, violations });
        } else {
          setTimeout(report, 50);
        }
      };
      report();
    `);
    expect(outcome.evalBlocked).toBe(true);
    expect(outcome.inlineRan).toBe(false);
    expect(outcome.violations.some((v) => v.startsWith('script-src'))).toBe(true);
  });

  it('comes with every answer, and an unknown path answers 404', async () => {
    const page = await open();
    const answers = await page.executeAsync<[number, string | null][]>(`
      const done = arguments[arguments.length - 1];
      Promise.all(['/index.html', '/no/such/file.js'].map((path) =>
        fetch(path).then((r) => [r.status, r.headers.get('content-security-policy')])
      )).then(done, (e) => done(String(e)));
    `);
    expect(answers.map(([status]) => status)).toEqual([200, 404]);
    for (const [, policy] of answers) expect(policy).toMatch(/script-src 'self';.*object-src 'none'/);
  });
});

describe('start and exit', () => {
  it('a second start hands over to the first and brings its main window forward', async () => {
    const page = await open();
    const game = new StandInGame(folders.env);
    try {
      await game.ready();
      await game.send('focus');
      await waitFor(
        async () => !(await page.execute<boolean>('return document.hasFocus();')),
        'main to lose focus',
      );
      const [first] = programPids();

      const second = startProgram(folders.env);
      expect(await second.exited).toBe(0);
      expect(programPids()).toEqual([first]);
      await waitFor(() => page.execute<boolean>('return document.hasFocus();'), 'main to get the focus');
    } finally {
      game.close();
    }
  });

  it('notices a killed run, and a normal exit removes the run marker', async () => {
    const marker = join(folders.logFolder, 'running.mark');
    const first = startProgram(folders.env);
    await waitFor(() => folders.programLog().includes('[start]') && existsSync(marker), 'the first start');
    first.child.kill('SIGKILL');
    await first.exited;
    expect(existsSync(marker)).toBe(true);

    const page = await open();
    expect(await page.invoke('app_crashed_last_time')).toEqual({ ok: true });
    expect(folders.programLog()).toMatch(/\[start\] Vantrel [^\n]*, прошлый запуск закрылся не штатно\n/);

    await page.execute('setTimeout(() => window.__vantrel.exitProgram(), 50); return null;');
    await waitFor(() => programPids().length === 0, 'the program to exit');
    expect(existsSync(marker)).toBe(false);
  });

  it('logs a fatal signal at level panic and leaves the run marker for the next start', async () => {
    const marker = join(folders.logFolder, 'running.mark');
    const run = startProgram(folders.env);
    await waitFor(() => folders.programLog().includes('[start]') && existsSync(marker), 'the start');
    await sleep(1000); // the panic hook goes in right after the start line
    run.child.kill('SIGSEGV');
    expect(await run.exited).not.toBe(0);
    expect(folders.programLog()).toMatch(/ UTC \[panic\] аварийное завершение: сигнал SIGSEGV\n/);
    expect(existsSync(marker)).toBe(true);
  });

  it('restarts on a document request as one process, after a normal exit', async () => {
    const page = await open();
    const [pid] = programPids();
    await page.execute('setTimeout(() => window.__vantrel.restartProgram(), 50); return null;');
    await waitFor(() => folders.programLog().match(/\[start\]/g)?.length === 2, 'the second start');
    expect(programPids()).toEqual([pid]);
    expect(folders.programLog()).not.toMatch(/прошлый запуск/);
    expect(existsSync(join(folders.logFolder, 'running.mark'))).toBe(true);
  });

  it('opens the main window again after the user closed it, and still ends normally', async () => {
    const marker = join(folders.logFolder, 'running.mark');
    const run = startProgram(folders.env);
    await waitFor(() => folders.programLog().includes('[start]') && existsSync(marker), 'the start');
    const tool = new StandInGame(folders.env);
    try {
      await tool.ready();
      // The toolkit keeps a few tiny helper windows under the program's name: the main window is the large one.
      const mainShown = async () => ((await tool.find('Vantrel'))?.width ?? 0) >= 300;
      await waitFor(mainShown, 'the main window');
      expect(await tool.send('close Vantrel')).toEqual(['closed']);
      await waitFor(async () => !(await mainShown()), 'the main window to close');

      // The hand-over asks the first run for a main window that is gone: it opens a new one.
      const second = startProgram(folders.env);
      expect(await second.exited).toBe(0);
      await waitFor(mainShown, 'the main window to open again');
      expect(programPids()).toEqual([run.child.pid]);
    } finally {
      tool.close();
    }
    run.child.kill('SIGTERM');
    expect(await run.exited).toBe(0);
    expect(existsSync(marker)).toBe(false);
    expect(folders.programLog()).not.toMatch(/\[panic\]/);
    // The toolkit's own complaint about a destroyed window still in use.
    expect(run.errors()).not.toMatch(/CRITICAL|invalid (unclassed )?pointer/);
  });

  it('ends normally on a termination request', async () => {
    const marker = join(folders.logFolder, 'running.mark');
    const run = startProgram(folders.env);
    await waitFor(() => existsSync(marker), 'the start');
    run.child.kill('SIGTERM');
    expect(await run.exited).toBe(0);
    expect(existsSync(marker)).toBe(false);
    expect(folders.programLog()).not.toMatch(/прошлый запуск/);
  });
});
