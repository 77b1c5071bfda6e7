// A Wine prefix laid out by hand with the game installed, as the game leaves it, for tests of the real
// program that need no Wine (tests/e2e/wine.ts makes a real one).
import { spawn, type ChildProcess } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

/** A Wine prefix as the game leaves it; the program finds everything from WINEPREFIX and USER. */
export class LaidOutPrefix {
  readonly root = mkdtempSync(join(tmpdir(), 'vantrel-e2e-wine-'));
  readonly prefix = join(this.root, 'prefix');
  readonly game = join(this.prefix, 'drive_c', 'Program Files (x86)', 'Hearthstone');
  readonly logs = join(this.game, 'Logs');
  readonly logConfig = join(
    this.prefix,
    'drive_c/users/vantrel/AppData/Local/Blizzard/Hearthstone/log.config',
  );

  constructor() {
    mkdirSync(join(this.prefix, 'dosdevices'), { recursive: true });
    mkdirSync(join(this.prefix, 'drive_c/users/vantrel/AppData/Local'), { recursive: true });
    mkdirSync(this.logs, { recursive: true });
    symlinkSync('../drive_c', join(this.prefix, 'dosdevices', 'c:'));
    writeFileSync(
      join(this.prefix, 'system.reg'),
      'WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n' +
        '[Software\\\\Wow6432Node\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Hearthstone] 1700000000\n' +
        '"InstallLocation"="C:\\\\Program Files (x86)\\\\Hearthstone"\n',
    );
  }

  env(base: NodeJS.ProcessEnv): NodeJS.ProcessEnv {
    const env: NodeJS.ProcessEnv = { ...base, WINEPREFIX: this.prefix, USER: 'vantrel' };
    delete env.LOCALAPPDATA;
    return env;
  }

  logFolder(name: string, files: Record<string, string>): string {
    const folder = join(this.logs, name);
    mkdirSync(folder, { recursive: true });
    for (const [file, text] of Object.entries(files)) writeFileSync(join(folder, file), text);
    return folder;
  }

  /** A process named like the game, started from the game folder. */
  startGame(): ChildProcess {
    const executable = join(this.game, 'Hearthstone.exe');
    copyFileSync('/usr/bin/sleep', executable);
    return spawn(executable, ['300'], { stdio: 'ignore' });
  }

  remove(): void {
    rmSync(this.root, { recursive: true, force: true });
  }
}
