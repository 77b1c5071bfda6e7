// A compositing manager on the test display, for the tests that need transparent windows drawn as such
// (the session's Xvfb has none). picom's xrender back end needs no GPU.
import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { sleep, waitFor } from './program';

export class Compositor {
  private constructor(
    private readonly child: ChildProcess,
    private readonly folder: string,
  ) {}

  /** Starts picom and resolves once it has taken the screen (its pid file is written after that). */
  static async start(env: NodeJS.ProcessEnv = process.env): Promise<Compositor> {
    const folder = mkdtempSync(join(tmpdir(), 'vantrel-picom-'));
    const pidFile = join(folder, 'picom.pid');
    const child = spawn(
      'picom',
      ['--backend', 'xrender', '--no-fading-openclose', '--config', '/dev/null', '--write-pid-path', pidFile],
      { env, stdio: 'ignore' },
    );
    const compositor = new Compositor(child, folder);
    try {
      await waitFor(() => existsSync(pidFile) || child.exitCode !== null, 'picom to start');
      if (child.exitCode !== null) throw new Error(`picom ended at start with status ${child.exitCode}`);
      await sleep(200);
      return compositor;
    } catch (error) {
      compositor.stop();
      throw error;
    }
  }

  stop(): void {
    if (this.child.exitCode === null) this.child.kill();
    rmSync(this.folder, { recursive: true, force: true });
  }
}
