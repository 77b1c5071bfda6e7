// `make screenshots`: runs the demo fast on the private display of tools/test-session, with a compositing
// manager so that the transparent overlays draw as on a desktop, pauses the game at chosen moments and
// captures the whole screen and each shown window of the program and the game as PNG files:
// build/screenshots/<moment>-<window>.png (the window by its label, "game" for the game's), and where the
// windows lay in <moment>-windows.txt. After the game's end the game window is moved, made smaller, then
// minimised; at the very end the game cuts its log (log-cut), then is closed (not-running).
//   ./tools/test-session npx tsx tools/demo/screenshots.ts
//   DEMO_SPEED (20 by default), VANTREL_BIN (build/release/vantrel by default), SCREENSHOT_SETTLE_MS
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { Compositor } from '../../tests/e2e/compositor';
import { StandInGame, repoRoot, sleep, waitFor } from '../../tests/e2e/program';
import { demoSpeed, type LogEntry, type Recording } from './log-player';
import { Stage, demoGames } from './stage';

/** The Battlegrounds game begun again after the demo's games, up to its hero choice. */
const NEXT_GAME = 'next-battlegrounds';
const HERO_CHOICE = /GameState.* tag=STEP value=BEGIN_MULLIGAN/;

function nextGame(): Recording {
  const [bg] = demoGames();
  const until = bg!.entries.findIndex((entry) => HERO_CHOICE.test(entry.text));
  return { name: NEXT_GAME, entries: bg!.entries.slice(0, until + 1) };
}

/** A moment of a game: the line that matches each pattern in turn, the last one being the moment. */
interface Moment {
  name: string;
  game: string;
  steps: RegExp[];
  /** The hero whose leaderboard tile the user points at for this moment only. */
  hover?: string;
}

const MOMENTS: Moment[] = [
  {
    name: 'hero-choice',
    game: 'battlegrounds',
    // The offered heroes are in the hand once the game lists them as the choice.
    steps: [
      /GameState.* tag=STEP value=BEGIN_MULLIGAN/,
      /GameState.DebugPrintEntityChoices\(\) - +Entities\[1\]/,
    ],
  },
  {
    name: 'recruit',
    game: 'battlegrounds',
    steps: [/GameState.*GameEntity tag=TURN value=9 /, /GameState.*GameEntity tag=STEP value=MAIN_ACTION/],
  },
  {
    name: 'combat',
    game: 'battlegrounds',
    steps: [/GameState.*GameEntity tag=TURN value=10 /, /GameState.*BLOCK_START BlockType=ATTACK/],
  },
  // The user points at player 8's hero on the leaderboard at the last recruit turn: the strip shows the
  // board of their combat of game turn 20, with divine shields, taunts and a golden minion.
  {
    name: 'opponent-board',
    game: 'battlegrounds',
    steps: [
      /GameState.*GameEntity tag=TURN value=21 /,
      /PowerTaskList.*GameEntity tag=STEP value=MAIN_ACTION/,
    ],
    hover: 'TB_BaconShop_HERO_60',
  },
  { name: 'game-end', game: 'battlegrounds', steps: [/GameState.*GameEntity tag=STATE value=COMPLETE/] },
  // The ranked game's mulligan: keep rates over the opening hand.
  {
    name: 'deck-mulligan',
    game: 'constructed',
    steps: [/GameState.*JohnMcCloud#2714 tag=MULLIGAN_STATE value=DEALING/],
  },
  {
    name: 'deck-game',
    game: 'constructed',
    steps: [/GameState.*GameEntity tag=TURN value=6 /, /GameState.*GameEntity tag=STEP value=MAIN_ACTION/],
  },
  // Mid-game: the deck, the opponent's plays and the board damage marks.
  {
    name: 'deck-midgame',
    game: 'constructed',
    steps: [
      /GameState.*GameEntity tag=TURN value=12 /,
      /PowerTaskList.*GameEntity tag=STEP value=MAIN_ACTION/,
    ],
  },
  // The history window lists the finished Battlegrounds game once the next one begins.
  { name: 'history', game: NEXT_GAME, steps: [HERO_CHOICE] },
];

/** Window labels by title (the program's window table), and the game's window. */
const LABELS = new Map([
  ['Hearthstone', 'game'],
  ['Vantrel', 'main'],
  ['Vantrel — подсказки', 'overlay'],
  ['Vantrel — рейтинги лобби', 'lobby'],
  ['Vantrel — история игр', 'history'],
  ['Vantrel — бой', 'combat'],
  ['Vantrel — стол соперника', 'oppboard'],
  ['Vantrel — урон моего стола', 'damage-me'],
  ['Vantrel — урон стола соперника', 'damage-opponent'],
  ['Vantrel — ход', 'turn'],
  ['Vantrel — рамки', 'board'],
]);

/** xwininfo writes the bytes of a name outside ASCII as octal escapes. */
function unescapeName(name: string): string {
  const bytes: number[] = [];
  for (let at = 0; at < name.length;) {
    const octal = /^\\([0-7]{3})/.exec(name.slice(at));
    if (octal) {
      bytes.push(parseInt(octal[1]!, 8));
      at += 4;
    } else {
      bytes.push(...Buffer.from(name[at]!, 'utf8'));
      at += 1;
    }
  }
  return Buffer.from(bytes).toString('utf8');
}

/** The shown top-level windows of the program and the game, by label. */
export function shownWindows(): Map<string, string> {
  const tree = execFileSync('xwininfo', ['-root', '-tree'], { encoding: 'utf8' });
  const found = new Map<string, string>();
  for (const match of tree.matchAll(/^\s+(0x[0-9a-f]+) "(.*)": \(/gm)) {
    const label = LABELS.get(unescapeName(match[2]!));
    if (label === undefined || found.has(label)) continue;
    const info = execFileSync('xwininfo', ['-id', match[1]!], { encoding: 'utf8' });
    if (info.includes('Map State: IsViewable')) found.set(label, match[1]!);
  }
  return found;
}

/** Whether the opponent board window is shown at more than its hidden size of one pixel. */
function stripShown(): boolean {
  const id = shownWindows().get('oppboard');
  return id !== undefined && Number(geometry(id).split(' ')[2]) > 1;
}

/** "X Y W H" of a window on the screen. */
function geometry(id: string): string {
  const info = execFileSync('xwininfo', ['-id', id], { encoding: 'utf8' });
  const value = (name: string) => new RegExp(`${name}:\\s+(-?\\d+)`).exec(info)?.[1] ?? '?';
  return ['Absolute upper-left X', 'Absolute upper-left Y', 'Width', 'Height'].map(value).join(' ');
}

/** The screen and each shown window as PNG files, and where each window lay in <moment>-windows.txt. */
function capture(folder: string, moment: string): string[] {
  const files: string[] = [];
  const take = (window: string, name: string) => {
    const file = join(folder, `${moment}-${name}.png`);
    execFileSync('import', ['-silent', '-window', window, file]);
    files.push(file);
  };
  take('root', 'screen');
  const places: string[] = [];
  for (const [label, id] of shownWindows()) {
    take(id, label);
    places.push(`${label} ${geometry(id)}\n`);
  }
  writeFileSync(join(folder, `${moment}-windows.txt`), places.join(''));
  return files;
}

const output = join(repoRoot, 'build/screenshots');
const settle = Number(process.env.SCREENSHOT_SETTLE_MS ?? 2500);
rmSync(output, { recursive: true, force: true });
mkdirSync(output, { recursive: true });

// Nothing on this display gives the keyboard focus to a window, as a window manager would: a helper
// window (the native stand-in, minimised) hands it to the game, so that the overlays show over it.
let focusHelper: StandInGame | null = null;
async function focusGame(): Promise<void> {
  await focusHelper?.send('activate Hearthstone');
}

const scratch = mkdtempSync(join(tmpdir(), 'vantrel-screenshots-'));
const compositor = await Compositor.start();
const pending = [...MOMENTS];
let step = 0;
const stage = await Stage.prepare({
  folder: join(scratch, 'user'),
  wineRoot: join(repoRoot, 'build/demo/wine'),
  language: process.env.DEMO_LANG,
  speed: demoSpeed(process.env.DEMO_SPEED, 20),
  say: (line) => console.log(`[screenshots] ${line}`),
  afterLine: async (entry: LogEntry, _index, game) => {
    const moment = pending[0];
    if (!moment || moment.game !== game.name || !moment.steps[step]!.test(entry.text)) return;
    step += 1;
    if (step < moment.steps.length) return;
    pending.shift();
    step = 0;
    if (moment.hover) await stage.hover(moment.hover);
    await focusGame();
    // The strip's effect scenes load their packs and compile their shaders on first show, which on a
    // busy machine holds the strip's first layout (and the window's size) for seconds.
    if (moment.hover) await waitFor(stripShown, 'the opponent board window', 60000);
    await sleep(moment.hover ? settle * 2 : settle);
    for (const file of capture(output, moment.name)) console.log(`[screenshots] ${file}`);
    if (moment.hover) await stage.hover(null);
    if (moment.name !== 'game-end') return;
    // The overlays follow the game window when it moves, and go when it is minimised.
    for (const [name, command] of [
      ['moved', 'move 400 140'],
      ['smaller', 'resize 1024 640'],
      ['minimized', 'minimize'],
    ]) {
      await stage.gameCommand(command!);
      await sleep(settle);
      for (const file of capture(output, name!)) console.log(`[screenshots] ${file}`);
    }
    await stage.gameCommand('restore');
    await focusGame();
  },
});
let status = 0;
try {
  await stage.startGame();
  void stage.startProgram(resolve(process.env.VANTREL_BIN ?? join(repoRoot, 'build/release/vantrel')));
  focusHelper = new StandInGame(stage.programEnv, ['--title', 'Vantrel demo focus']);
  await focusHelper.ready();
  await focusHelper.send('minimize');
  // A 1440×900 game clear of the main window (which opens at the top left without a window manager).
  await stage.gameCommand('move 440 60');
  await stage.gameCommand('resize 1440 900');
  await sleep(3000);
  await focusGame();
  await sleep(settle);
  for (const file of capture(output, 'start')) console.log(`[screenshots] ${file}`);
  await stage.play(demoGames());
  await stage.play([nextGame()]);
  // The main window's status when the game has cut its log (during the next game), then with no game.
  for (const [name, change] of [
    ['log-cut', () => stage.cutLog()],
    ['not-running', () => stage.stopGame()],
  ] as const) {
    await change();
    await sleep(settle);
    for (const file of capture(output, name)) console.log(`[screenshots] ${file}`);
  }
  if (pending.length > 0) throw new Error(`moments never reached: ${pending.map((m) => m.name).join(', ')}`);
} catch (error) {
  console.error(error);
  status = 1;
} finally {
  focusHelper?.close();
  await stage.stop();
  compositor.stop();
  rmSync(scratch, { recursive: true, force: true });
}
process.exit(status);
