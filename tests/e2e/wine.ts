// The game as Wine runs it: a Wine prefix made once per test file (wineboot takes half a minute), the
// stand-in game (tools/wine-game) installed in it where the game's installer puts it and registered in the
// prefix's registry, and the stand-in started in it.
import { spawn, spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { CommandedProcess, repoRoot, waitFor } from './program';

const wineFolder = ['/usr/lib/wine', '/usr/lib64/wine', '/usr/bin'].find((folder) =>
  existsSync(join(folder, 'wine64')),
);
const builtGame = resolve(process.env.VANTREL_WINE_GAME ?? join(repoRoot, 'build/test/tools/wine-game'));

export const installFolderWindows = 'C:\\Program Files (x86)\\Hearthstone';
const uninstallKey =
  'HKLM\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Hearthstone';

/** A Unix path as Wine's Z: drive shows it. */
export const onDriveZ = (path: string) => `Z:${path.replaceAll('/', '\\')}`;

export class WinePrefix {
  readonly prefix: string;
  readonly game: string;
  /** Wine's environment; the program gets the same, so that it looks into this prefix. */
  readonly env: NodeJS.ProcessEnv;

  private constructor(
    readonly root: string,
    base: NodeJS.ProcessEnv,
  ) {
    this.prefix = join(root, 'prefix');
    this.game = join(this.prefix, 'drive_c', 'Program Files (x86)', 'Hearthstone');
    if (!wineFolder) throw new Error('wine64 is missing: run tools/install-deps');
    this.env = {
      ...base,
      WINEPREFIX: this.prefix,
      WINEDEBUG: '-all',
      // No Mono or Gecko installer for Wine's own use.
      WINEDLLOVERRIDES: 'mscoree,mshtml=',
    };
    delete this.env.LOCALAPPDATA;
  }

  /** Makes the prefix and installs the stand-in game in it. */
  static create(): WinePrefix {
    return WinePrefix.open(mkdtempSync(join(tmpdir(), 'vantrel-e2e-wineprefix-')));
  }

  /**
   * The prefix in `root/prefix`, made there unless an earlier run left it, with the stand-in game (re)installed;
   * Wine runs with `base` as its environment.
   */
  static open(root: string, base: NodeJS.ProcessEnv = process.env): WinePrefix {
    const wine = new WinePrefix(root, base);
    if (!existsSync(join(wine.prefix, 'system.reg'))) wine.run(['wineboot', '-i']);
    mkdirSync(wine.game, { recursive: true });
    for (const file of ['Hearthstone.exe', 'mono-2.0-bdwgc.dll'])
      copyFileSync(join(builtGame, file), join(wine.game, file));
    wine.run(['reg', 'add', uninstallKey, '/v', 'InstallLocation', '/d', installFolderWindows, '/f']);
    // The registry reaches system.reg when the server ends.
    wine.server('-w');
    return wine;
  }

  /** Runs a Windows program of the prefix to its end. */
  run(args: string[]): void {
    const done = spawnSync(join(wineFolder!, 'wine64'), args, {
      env: this.env,
      stdio: 'ignore',
      timeout: 180000,
    });
    if (done.status !== 0) throw new Error(`wine64 ${args.join(' ')} failed: ${done.status ?? done.signal}`);
  }

  /** The prefix's own path of a Windows path on drive C:. */
  native(windowsPath: string): string {
    return join(this.prefix, 'drive_c', windowsPath.replace(/^C:\\/i, '').replaceAll('\\', '/'));
  }

  /** Swaps the installed Mono module for the one of a build the reader does not know, or back. */
  installMono(build: 'known' | 'unknown'): void {
    const from = build === 'known' ? builtGame : join(builtGame, 'unknown-build');
    copyFileSync(join(from, 'mono-2.0-bdwgc.dll'), join(this.game, 'mono-2.0-bdwgc.dll'));
  }

  private server(flag: string): void {
    spawnSync(join(wineFolder!, 'wineserver'), [flag], { env: this.env, stdio: 'ignore', timeout: 60000 });
  }

  /** Ends every Windows process of the prefix and its server. */
  stop(): void {
    this.server('-k');
  }

  /** Ends every Windows process of the prefix and its server, and removes the prefix. */
  remove(): void {
    this.stop();
    rmSync(this.root, { recursive: true, force: true });
  }
}

/** The stand-in game running under Wine, driven by commands on its standard input. */
export class WineGame extends CommandedProcess {
  readonly exited: Promise<void>;

  constructor(wine: WinePrefix) {
    // Started by its Windows path, as the game's launcher starts it.
    super(
      spawn(join(wineFolder!, 'wine64'), [`${installFolderWindows}\\Hearthstone.exe`], {
        env: wine.env,
        stdio: ['pipe', 'pipe', 'ignore'],
      }),
    );
    this.exited = new Promise((done) => this.child.on('exit', () => done()));
  }

  /** Wine keeps the process id of the command that started it. */
  get pid(): number {
    return this.child.pid!;
  }

  get isReady(): boolean {
    return this.output.includes('ready ');
  }

  /** Resolves with the name of the log session folder the game started. */
  async ready(): Promise<string> {
    await waitFor(() => this.isReady, 'the Wine game window', 60000);
    return /^ready (\S+)$/m.exec(this.output)![1]!;
  }

  /** Asks the game to end, as its close button does, and waits for the process to go. */
  async quit(): Promise<void> {
    this.child.stdin!.end();
    await this.exited;
  }

  kill(): void {
    this.child.kill('SIGKILL');
  }
}
