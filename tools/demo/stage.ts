// Everything the program meets during a Battlegrounds game, without the game and without the network:
// private per-user folders, the service double, a Wine prefix with the stand-in game installed and running
// (its memory the synthetic game of the demo scene), and the log player writing a recorded game into the
// game's Logs folder. The program is started by the caller (main.ts, a test's WebDriver session) with
// `programEnv`, or by `startProgram`.
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { appendFileSync, mkdirSync, openSync, closeSync, rmSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { gameHostBinary, unityHeader } from '../../tests/e2e/hub-game';
import { repoRoot, sleep } from '../../tests/e2e/program';
import { WineGame, WinePrefix, onDriveZ } from '../../tests/e2e/wine';
import { DEMO_DECK } from '../service-double/demo-deck';
import { startServiceDouble, type ServiceDouble } from '../service-double/server';
import {
  LogPlayer,
  recordedGame,
  truncationLine,
  sceneOf,
  startLogFolder,
  type LogEntry,
  type Recording,
} from './log-player';

const testdata = resolve(repoRoot, '../shared/testdata/powerlogs');

/** The games the demo plays: the recorded Battlegrounds game, then a ranked game of the deck modes. */
export function demoGames(): Recording[] {
  return [
    recordedGame('battlegrounds', join(testdata, 'battlegrounds_2022.power.log'), 'BACON'),
    withScreenStream(
      recordedGame('constructed', join(testdata, '88998_async_player_name.power.log'), 'TOURNAMENT'),
    ),
  ];
}

/**
 * Three short rated Battlegrounds games that end with a place, for playing several games in a row:
 * TB_BaconShop_HERO_40 7th after 3 game turns, TB_BaconShop_HERO_36 8th after 6, TB_BaconShop_HERO_01 8th
 * after 7.
 */
export function shortRatedGames(): Recording[] {
  const corpus = resolve(repoRoot, '../shared/testdata/bg-corpus');
  return ['no_combat_minions_both_players', 'defeated_after_turn_three', 'four_turn_game_FREEZE'].map(
    (name) => recordedGame(name, join(corpus, `${name}.power.log`), 'BACON'),
  );
}

/** The Battlegrounds ratings the stand-in game publishes once the recorded game (4th place) is over. */
export const RATING_AFTER_DEMO = { solo: 6580, duo: 4321 };

/**
 * The recorded ranked game kept only the game's own power stream; the client also writes the screen's
 * copy of it, which the board damage is read from. Each line is followed by its screen copy, as when
 * the screen never lags.
 */
/** The screen's stream names a new entity as an update of an entity in brackets. */
function screenForm(text: string): string {
  return text.replace(
    /FULL_ENTITY - Creating ID=(\d+) CardID=(\S*)/,
    'FULL_ENTITY - Updating [entityName=UNKNOWN ENTITY id=$1 zone=SETASIDE zonePos=0 cardId=$2 player=0] CardID=$2',
  );
}

function withScreenStream(recording: Recording): Recording {
  const game = 'GameState.DebugPrintPower()';
  return {
    ...recording,
    entries: recording.entries.flatMap((entry) =>
      entry.file === 'Power.log' && entry.text.includes(game)
        ? [entry, { ...entry, text: screenForm(entry.text.replace(game, 'PowerTaskList.DebugPrintPower()')) }]
        : [entry],
    ),
  };
}

/** The game's deck log as it is when the user has picked the demo's deck for the ranked game. */
function writeDemoDeckLog(folder: string, now: Date): void {
  const two = (value: number) => String(value).padStart(2, '0');
  const stamp = `${two(now.getHours())}:${two(now.getMinutes())}:${two(now.getSeconds())}.0000000`;
  const lines = ['Finding Game With Deck:', `### ${DEMO_DECK.name}`, '# Deck ID: 1001', DEMO_DECK.code];
  writeFileSync(join(folder, 'Decks.log'), lines.map((line) => `I ${stamp} ${line}\n`).join(''));
}

/** SceneMgr's modes the stand-in game shows: in a game, and in the menus around it. */
const GAMEPLAY_MODE = 4;
const MENU_MODE = 3;

export interface StageOptions {
  /** Holds the per-user folders (made anew) and the program's output. */
  folder: string;
  /** Where the Wine prefix lives; one left there by an earlier run is used again. */
  wineRoot: string;
  speed: number;
  /** The program's UI language (ru, en, es or ja), as if the user had picked it; else the system's. */
  language?: string;
  /** Progress lines for the user. */
  say?: (line: string) => void;
  /** Called after each written log line; the player waits for it. */
  afterLine?: (entry: LogEntry, index: number, game: Recording) => void | Promise<void>;
}

export class Stage {
  /** The environment the program runs in: the private folders, the service double, the Wine prefix. */
  readonly programEnv: NodeJS.ProcessEnv;
  /** The game's log folder of this session, made when the game starts. */
  logFolder = '';
  private program: ChildProcess | null = null;
  private player: LogPlayer | null = null;
  private game: WineGame | null = null;
  private stopping = false;

  private constructor(
    private readonly options: StageOptions,
    readonly double: ServiceDouble,
    readonly wine: WinePrefix,
  ) {
    this.programEnv = { ...wine.env, VANTREL_TEST_SERVICE: double.origin };
  }

  /** Makes the folders, starts the service double and makes (or reuses) the Wine prefix. */
  static async prepare(options: StageOptions): Promise<Stage> {
    rmSync(options.folder, { recursive: true, force: true });
    const base: NodeJS.ProcessEnv = { ...process.env, ASAN_OPTIONS: 'detect_leaks=0' };
    for (const [variable, name] of [
      ['HOME', 'home'],
      ['XDG_CONFIG_HOME', 'config'],
      ['XDG_STATE_HOME', 'state'],
      ['XDG_DATA_HOME', 'data'],
      ['XDG_CACHE_HOME', 'cache'],
    ] as const) {
      base[variable] = join(options.folder, name);
      mkdirSync(base[variable]!, { recursive: true });
    }
    const say = options.say ?? (() => {});
    const double = await startServiceDouble({ port: 0 });
    say(`service double on ${double.origin}`);
    say(`Wine prefix in ${join(options.wineRoot, 'prefix')} (made once, about half a minute)`);
    mkdirSync(options.wineRoot, { recursive: true });
    let wine: WinePrefix;
    try {
      wine = WinePrefix.open(options.wineRoot, base);
    } catch (error) {
      await double.close();
      throw error;
    }
    // The Unity data file the memory reader takes the game's version from.
    mkdirSync(join(wine.game, 'Hearthstone_Data'), { recursive: true });
    writeFileSync(join(wine.game, 'Hearthstone_Data', 'globalgamemanagers'), unityHeader('2022.3.62f1'));
    return new Stage(options, double, wine);
  }

  /** Starts the stand-in game under Wine and fills its memory with the demo scene. */
  async startGame(): Promise<void> {
    const image = join(this.wine.root, 'demo.image');
    const written = spawnSync(gameHostBinary, ['--image', image, 'demo'], {
      env: this.programEnv,
      stdio: 'inherit',
    });
    if (written.status !== 0) throw new Error('the demo scene was not written');
    this.game = new WineGame(this.wine);
    await this.game.ready();
    const [loaded] = await this.game.send(`mono ${onDriveZ(image)}`);
    if (!loaded?.startsWith('mono ')) throw new Error(`the stand-in game did not load its memory: ${loaded}`);
    await this.game.send(`mode ${MENU_MODE}`);
    this.logFolder = startLogFolder(join(this.wine.game, 'Logs'), new Date());
    writeDemoDeckLog(this.logFolder, new Date());
    this.options.say?.(`the game runs; its logs go to ${this.logFolder}`);
  }

  /** Starts the program with its output in the stage's folder; resolves with its exit status. */
  startProgram(binary: string): Promise<number> {
    const language = this.options.language;
    if (language) {
      const settings = join(this.programEnv.XDG_CONFIG_HOME!, 'org.vantrel.Vantrel');
      mkdirSync(settings, { recursive: true });
      writeFileSync(join(settings, 'vantrel.lang.json'), JSON.stringify(language));
    }
    const output = openSync(join(this.options.folder, 'program-output.log'), 'a');
    this.program = spawn(binary, [], { env: this.programEnv, stdio: ['ignore', output, output] });
    closeSync(output);
    this.options.say?.(`program ${binary} started (pid ${this.program.pid})`);
    return new Promise((done) =>
      this.program!.on('exit', (code, signal) => done(code ?? (signal ? 128 : -1))),
    );
  }

  /** Plays the games into the log folder; the stand-in game's scene follows them. */
  async play(games: Recording[]): Promise<void> {
    if (!this.game) throw new Error('the game is not running');
    const game = this.game;
    let playing = games[0]!;
    const firstLines = new Set(games.map((recording) => recording.entries[0]));
    this.player = new LogPlayer(this.logFolder, {
      speed: this.options.speed,
      afterLine: async (entry, index) => {
        if (firstLines.has(entry)) {
          playing = games.find((recording) => recording.entries[0] === entry)!;
          this.options.say?.(`playing the ${playing.name} game`);
        }
        const scene = sceneOf(entry);
        // A game stopped meanwhile (`stopGame`) takes no more commands.
        if (scene !== null && this.game === game)
          await game.send(`mode ${scene === 'GAMEPLAY' ? GAMEPLAY_MODE : MENU_MODE}`);
        if (playing.name === 'battlegrounds' && entry === playing.entries.at(-1))
          await game.send(`rating ${RATING_AFTER_DEMO.solo} ${RATING_AFTER_DEMO.duo}`);
        await this.options.afterLine?.(entry, index, playing);
      },
    });
    await this.player.play(games);
    this.player = null;
    if (!this.stopping && this.game === game) this.options.say?.('the recorded games are over');
  }

  get playing(): boolean {
    return this.player !== null;
  }

  get gameRunning(): boolean {
    return this.game !== null;
  }

  /** Ends the stand-in game as its close button does (and the log player with it); `startGame` again. */
  async stopGame(): Promise<void> {
    const game = this.game;
    if (!game) return;
    this.game = null;
    this.player?.stop();
    this.player = null;
    await Promise.race([game.quit(), sleep(5000)]);
    game.kill();
  }

  /** Has the game cut its Power log at its size limit, as a game without the lifted limit does. */
  cutLog(): void {
    if (!this.logFolder) throw new Error('the game has not started a log folder');
    appendFileSync(join(this.logFolder, 'Power.log'), `${truncationLine(new Date())}\r\n`, 'latin1');
  }

  /**
   * Puts the pointer over the leaderboard tile of the player with this hero (the user looking at that
   * opponent), or with null takes it away. The demo begins with nothing hovered.
   */
  async hover(hero: string | null): Promise<void> {
    const answer = await this.gameCommand(`hover ${hero ?? 'off'}`);
    const failure = answer.find((line) => line.startsWith('error'));
    if (failure) throw new Error(`the stand-in game did not hover ${hero}: ${failure}`);
  }

  /** Sends one command to the stand-in game ("move 200 100", "minimize", "restore", "rect"). */
  gameCommand(command: string): Promise<string[]> {
    if (!this.game) throw new Error('the game is not running');
    return this.game.send(command);
  }

  /** Ends everything the stage started, the program first. */
  async stop(): Promise<void> {
    this.stopping = true;
    this.player?.stop();
    const program = this.program;
    if (program && program.exitCode === null && program.signalCode === null) {
      const gone = new Promise((done) => program.once('exit', done));
      program.kill('SIGTERM');
      await Promise.race([gone, sleep(5000)]);
      if (program.exitCode === null && program.signalCode === null) program.kill('SIGKILL');
    }
    this.game?.kill();
    this.wine.stop();
    await this.double.close();
  }

  /** Removes the per-user folders (the Wine prefix stays for the next run). */
  removeFolders(): void {
    rmSync(this.options.folder, { recursive: true, force: true });
  }
}
