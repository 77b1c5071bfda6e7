// The demo's stage for an end-to-end test file: private user folders, the service double, the stand-in game
// under Wine with the demo scene in its memory and the log player, made once before the file's tests and
// ended after them, with the program started through WebDriver and a helper window that hands the game
// the keyboard focus (nothing on the test display does that as a window manager would).
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll } from 'vitest';
import type { LogEntry } from '../../tools/demo/log-player';
import { Stage } from '../../tools/demo/stage';
import { Compositor } from './compositor';
import { StandInGame, killPrograms, programBinary, programPids } from './program';
import { WebDriverSession } from './webdriver';

export interface DemoStageOptions {
  /** Names the temporary folder. */
  name: string;
  /** The program's UI language, as if the user had picked it; else the system's. */
  language?: string;
  /** Runs a compositor on the display for the file's tests. */
  compositor?: boolean;
  /** How many times faster than recorded the games are played. */
  speed?: number;
}

export interface Hold {
  reached: Promise<void>;
  release: () => void;
}

export class DemoStage {
  /** Called after each line the player writes; a test may hold the game there. */
  pauseAt: ((entry: LogEntry) => Promise<void>) | null = null;
  /** The program's WebDriver session, while it runs. */
  session: WebDriverSession | null = null;
  focusHelper: StandInGame | null = null;
  readonly root: string;
  private prepared: Stage | null = null;
  private compositor: Compositor | null = null;

  constructor(private readonly options: DemoStageOptions) {
    this.root = mkdtempSync(join(tmpdir(), `vantrel-e2e-${options.name}-`));
  }

  get stage(): Stage {
    if (!this.prepared) throw new Error('the demo stage is not prepared');
    return this.prepared;
  }

  /** The folder the program keeps its settings store in. */
  get settingsFolder(): string {
    return join(this.stage.programEnv.XDG_CONFIG_HOME!, 'org.vantrel.Vantrel');
  }

  async prepare(): Promise<void> {
    if (this.options.compositor) this.compositor = await Compositor.start();
    this.prepared = await Stage.prepare({
      folder: join(this.root, 'user'),
      wineRoot: join(this.root, 'wine'),
      speed: this.options.speed ?? 400,
      language: this.options.language,
      afterLine: (entry) => this.pauseAt?.(entry),
    });
    await this.prepared.startGame();
  }

  /** Starts the program through WebDriver, in the stage's language, and waits for its bridge. */
  async startProgram(): Promise<WebDriverSession> {
    if (this.options.language) {
      mkdirSync(this.settingsFolder, { recursive: true });
      writeFileSync(join(this.settingsFolder, 'vantrel.lang.json'), JSON.stringify(this.options.language));
    }
    this.session = await WebDriverSession.start({ binary: programBinary, env: this.stage.programEnv });
    await this.session.waitForBridge();
    return this.session;
  }

  /** Ends the program: its session, then whatever of it is left. */
  async stopProgram(): Promise<void> {
    const session = this.session;
    this.session = null;
    await session?.close();
    await killPrograms();
  }

  /** Ends the program at once, as `kill -9` does: nothing of it runs after the signal. */
  async killProgram(): Promise<void> {
    for (const pid of programPids()) process.kill(pid, 'SIGKILL');
    await this.stopProgram();
  }

  /** Makes the minimised helper window that hands the game the focus (`focusGame`). */
  async startFocusHelper(title: string): Promise<StandInGame> {
    this.focusHelper = new StandInGame(this.stage.programEnv, ['--title', title]);
    await this.focusHelper.ready();
    await this.focusHelper.send('minimize');
    return this.focusHelper;
  }

  async focusGame(): Promise<void> {
    if (!this.focusHelper) throw new Error('no focus helper');
    await this.focusHelper.send('activate Hearthstone');
  }

  /** Holds the game after the line that matches each pattern in turn, until `release` is called. */
  holdAt(steps: RegExp[]): Hold {
    let step = 0;
    let release = () => {};
    let reach = () => {};
    const released = new Promise<void>((done) => (release = done));
    const reached = new Promise<void>((done) => (reach = done));
    this.pauseAt = async (entry) => {
      if (step >= steps.length || !steps[step]!.test(entry.text)) return;
      step += 1;
      if (step < steps.length) return;
      reach();
      await released;
    };
    return { reached, release };
  }

  async end(): Promise<void> {
    this.focusHelper?.close();
    await this.stopProgram();
    await this.prepared?.stop();
    this.compositor?.stop();
    rmSync(this.root, { recursive: true, force: true });
  }
}

/** The demo stage of a test file: prepared before its tests (making the Wine prefix takes half a minute). */
export function useDemoStage(options: DemoStageOptions): DemoStage {
  const demo = new DemoStage(options);
  beforeAll(() => demo.prepare(), 300000);
  afterAll(() => demo.end(), 60000);
  return demo;
}
