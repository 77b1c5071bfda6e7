// Starting and watching the real program for end-to-end tests: each test gets its own per-user folders.
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, readlinkSync, rmSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import type { WebDriverSession } from './webdriver';

export const repoRoot = resolve(import.meta.dirname, '../..');
export const programBinary = resolve(process.env.VANTREL_BIN ?? join(repoRoot, 'build/test/vantrel'));
export const standInBinary = resolve(
  process.env.VANTREL_STAND_IN ?? join(repoRoot, 'build/test/vantrel_stand_in_game'),
);

export const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

/** Polls `check` until it answers something truthy. */
export async function waitFor<T>(check: () => T | Promise<T>, what: string, timeoutMs = 15000): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

/**
 * The driver's handle of each document named by its window label, among those that have set the global
 * `ready` (a document's start is over once its module has put that global on the window).
 */
export async function documentsByLabel(
  page: WebDriverSession,
  labels: string[],
  ready: string,
): Promise<Map<string, string>> {
  const found = new Map<string, string>();
  await waitFor(
    async () => {
      for (const handle of await page.windowHandles()) {
        if ([...found.values()].includes(handle)) continue;
        await page.switchToWindow(handle);
        const label = await page.execute<string | null>(
          `return typeof window.${ready} === "object" ? window.__vantrel.windowLabel() : null;`,
        );
        if (label !== null && labels.includes(label)) found.set(label, handle);
      }
      return labels.every((label) => found.has(label));
    },
    `the documents ${labels.join(', ')}`,
  );
  return found;
}

/** Per-user folders of one test; `env` is the environment the program runs in. */
export class UserFolders {
  readonly root = mkdtempSync(join(tmpdir(), 'vantrel-e2e-'));
  readonly env: NodeJS.ProcessEnv;

  constructor() {
    for (const folder of ['home', 'config', 'state']) mkdirSync(join(this.root, folder));
    this.env = {
      ...process.env,
      HOME: join(this.root, 'home'),
      XDG_CONFIG_HOME: join(this.root, 'config'),
      XDG_STATE_HOME: join(this.root, 'state'),
      ASAN_OPTIONS: 'detect_leaks=0',
    };
  }

  get logFolder(): string {
    return join(this.root, 'state/org.vantrel.Vantrel/logs');
  }

  programLog(): string {
    try {
      return readFileSync(join(this.logFolder, 'vantrel.log'), 'utf8');
    } catch {
      return '';
    }
  }

  /** Files under the test's folders (the keyrings left out) that hold `text` in UTF-8 or UTF-16. */
  filesHolding(text: string): string[] {
    const forms = [Buffer.from(text, 'utf8'), Buffer.from(text, 'utf16le')];
    const found: string[] = [];
    // A running program's web view replaces its storage files as it writes them: one listed may be gone.
    const unlessGone = <T>(read: () => T, gone: T): T => {
      try {
        return read();
      } catch (error) {
        if ((error as NodeJS.ErrnoException).code === 'ENOENT') return gone;
        throw error;
      }
    };
    const walk = (folder: string) => {
      for (const entry of unlessGone(() => readdirSync(folder, { withFileTypes: true }), [])) {
        const path = join(folder, entry.name);
        if (entry.isDirectory() && entry.name !== 'keyrings') walk(path);
        if (!entry.isFile()) continue;
        const bytes = unlessGone(() => readFileSync(path), null);
        if (bytes && forms.some((form) => bytes.includes(form))) found.push(path);
      }
    };
    walk(this.root);
    return found;
  }

  remove(): void {
    rmSync(this.root, { recursive: true, force: true });
  }
}

/** Process ids of running copies of the program. */
export function programPids(): number[] {
  const pids: number[] = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (readlinkSync(`/proc/${entry}/exe`) === programBinary) pids.push(Number(entry));
    } catch {
      // gone, or not ours to look at
    }
  }
  return pids;
}

function signalPrograms(signal: NodeJS.Signals): void {
  for (const pid of programPids()) {
    try {
      process.kill(pid, signal);
    } catch {
      // already gone
    }
  }
}

/** Whether a program still owns the single-instance name on the session bus. */
function ownsBusName(): boolean {
  const answer = spawnSync('dbus-send', [
    '--session',
    '--print-reply',
    '--dest=org.freedesktop.DBus',
    '/org/freedesktop/DBus',
    'org.freedesktop.DBus.NameHasOwner',
    'string:org.vantrel.Vantrel',
  ]);
  return answer.stdout.toString().includes('boolean true');
}

/** Ends every running copy of the program (the test's clean-up): politely, then by force, and waits
 * until the session bus has let go of its name, so that the next start is a first start. */
export async function killPrograms(): Promise<void> {
  signalPrograms('SIGTERM');
  try {
    await waitFor(() => programPids().length === 0, 'the program to end', 5000);
  } catch {
    signalPrograms('SIGKILL');
    await waitFor(() => programPids().length === 0, 'the program to die');
  }
  await waitFor(() => !ownsBusName(), 'the bus to release the program name');
}

/** Starts the program directly (not through the driver); resolves with its exit status. */
export function startProgram(
  env: NodeJS.ProcessEnv,
  args: string[] = [],
): { child: ChildProcess; exited: Promise<number>; errors: () => string } {
  const child = spawn(programBinary, args, { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let errors = '';
  child.stderr!.on('data', (chunk: Buffer) => (errors += chunk.toString()));
  const exited = new Promise<number>((done) =>
    child.on('exit', (code, signal) => done(code ?? (signal ? 128 : -1))),
  );
  return { child, exited, errors: () => errors };
}

/** A helper process driven by commands on its standard input, each answered with a line "ok". */
export class CommandedProcess {
  protected output = '';
  private answered = 0;

  constructor(protected readonly child: ChildProcess) {
    child.stdout!.on('data', (chunk: Buffer) => (this.output += chunk.toString()));
  }

  /** Sends one command; resolves with the lines it printed before its "ok". */
  async send(command: string): Promise<string[]> {
    const before = this.answered;
    const start = this.output.length;
    this.child.stdin!.write(`${command}\n`);
    await waitFor(() => (this.output.match(/^ok$/gm)?.length ?? 0) > before, `"${command}" to be done`);
    this.answered += 1;
    return this.output
      .slice(start)
      .split('\n')
      .filter((line) => line !== '' && line !== 'ok' && line !== 'ready');
  }
}

/** The stand-in game window, driven by commands on its standard input. */
export class StandInGame extends CommandedProcess {
  /** `args` may give another title ("--title", "…"): a window of the game's class that is not the game. */
  constructor(env: NodeJS.ProcessEnv, args: string[] = []) {
    super(spawn(standInBinary, args, { env, stdio: ['pipe', 'pipe', 'ignore'] }));
  }

  async ready(): Promise<void> {
    await waitFor(() => this.output.includes('ready'), 'the stand-in game window');
  }

  /** The screen rectangle of a top-level window by its title, or null. */
  async find(title: string): Promise<{ x: number; y: number; width: number; height: number } | null> {
    const [line] = await this.send(`find ${title}`);
    const match = /^at (-?\d+) (-?\d+) (\d+) (\d+)$/.exec(line ?? '');
    return match ? { x: +match[1]!, y: +match[2]!, width: +match[3]!, height: +match[4]! } : null;
  }

  /** Titles of the top-level windows from the bottom of the stack to the top. */
  async stack(): Promise<string[]> {
    const [line] = await this.send('stack');
    return (line ?? '').replace(/^stack /, '').split('|');
  }

  close(): void {
    this.child.kill();
  }
}

/** The overlay windows' titles by label, as the stand-in game finds them on the display. */
export const OVERLAY_TITLES = {
  overlay: 'Vantrel — подсказки',
  lobby: 'Vantrel — рейтинги лобби',
  history: 'Vantrel — история игр',
  combat: 'Vantrel — бой',
  oppboard: 'Vantrel — стол соперника',
  'damage-me': 'Vantrel — урон моего стола',
  'damage-opponent': 'Vantrel — урон стола соперника',
  turn: 'Vantrel — ход',
  board: 'Vantrel — рамки',
};

/** The log-settings line under a display with no compositing manager, such as the tests' Xvfb. */
export const NO_COMPOSITOR =
  'Рабочий стол не работает с прозрачными окнами (нет композитинга): рамки и стол соперника не показаны, ' +
  'иначе они закрыли бы игру чёрными прямоугольниками — включите композитинг в настройках рабочего стола ' +
  'или запустите композитный менеджер, например picom, и окна появятся сами';

/** The program log's line about it, written once per run. */
export const NO_COMPOSITOR_LOGGED =
  '[log] на экране нет композитного менеджера окон: прозрачные окна были бы чёрными, поэтому окна board и ' +
  'oppboard не показаны, пока он не появится\n';

/** How often `text` occurs in `whole`. */
export const occurrences = (whole: string, text: string): number => whole.split(text).length - 1;

/** The X map state of the top-level window with that title ("IsViewable", "IsUnMapped", …), or null. */
export function mapState(title: string, env: NodeJS.ProcessEnv = process.env): string | null {
  const answer = spawnSync('xwininfo', ['-name', title], { env, encoding: 'utf8' });
  return /Map State: (\w+)/.exec(answer.stdout)?.[1] ?? null;
}

/** The visible text of the document the driver is on. */
export const shownText = (page: WebDriverSession) => page.execute<string>('return document.body.innerText;');
