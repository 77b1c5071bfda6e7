// The overlay windows over the game. Over the demo (the stand-in game under Wine with the demo memory
// scene, the recorded Battlegrounds game held at a recruit turn): placed against the game and following
// it, empty without the focus, a text field that takes the keyboard and gives it back, a drag remembered
// across a restart. Over a native stand-in game with no game data: the board window over the game, and a
// screen that throws.
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import type { LogEntry } from '../../tools/demo/log-player';
import { Stage, demoGames } from '../../tools/demo/stage';
import { Compositor } from './compositor';
import { WebDriverSession } from './webdriver';
import {
  OVERLAY_TITLES,
  StandInGame,
  UserFolders,
  documentsByLabel,
  killPrograms,
  programBinary,
  waitFor,
} from './program';

const TITLES = OVERLAY_TITLES;
type Label = keyof typeof TITLES;
/** The windows that show over the focused game at a recruit turn of a Battlegrounds match; the user
 * hovers an opponent's hero on the leaderboard, so the opponent board shows too. */
const SHOWN: Label[] = ['overlay', 'lobby', 'history', 'turn', 'oppboard'];
/** Not shown then: the combat window (it waits for a combat) and the board damage marks, which wait for
 * a constructed game's board damage (tests/e2e/deck-demo.test.ts). */
const UNSHOWN: Label[] = ['combat', 'damage-me', 'damage-opponent'];

const MARKS: Label[] = ['turn'];

interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** Where each overlay stands over the game `r` with the default offsets at scale 1. */
function expectedPlaces(
  r: Rect,
  sizes: Record<string, Rect | null>,
): Record<string, { x: number; y: number }> {
  const relative = (x: number, y: number) => ({
    x: Math.round(r.x + r.width / 2 + x * r.height),
    y: Math.round(r.y + y * r.height),
  });
  return {
    overlay: { x: r.x + r.width - 16 - (sizes.overlay?.width ?? 0), y: r.y + 96 },
    lobby: { x: r.x + 16, y: r.y + 96 },
    history: { x: r.x + 16, y: r.y + 552 },
    turn: relative(0.475, 0.31),
    // Centred on the game, touching its top edge.
    oppboard: { x: Math.round(r.x + r.width / 2 - (sizes.oppboard?.width ?? 0) / 2), y: r.y },
  };
}

/** The program's own log in the stage's folders. */
function readProgramLog(stage: Stage): string {
  try {
    return readFileSync(
      join(stage.programEnv.XDG_STATE_HOME!, 'org.vantrel.Vantrel/logs/vantrel.log'),
      'utf8',
    );
  } catch {
    return '';
  }
}

describe('overlays over the game in a Battlegrounds match', () => {
  const root = mkdtempSync(join(tmpdir(), 'vantrel-e2e-overlays-'));
  let stage: Stage | null = null;
  let page: WebDriverSession | null = null;
  let compositor: Compositor | null = null;
  /** Finds, drags and clicks windows on the display, and hands the focus to the game. */
  let helper: StandInGame | null = null;
  let other: StandInGame | null = null;
  let pauseAt: ((entry: LogEntry) => Promise<void>) | null = null;
  let release = () => {};
  let playing: Promise<void> = Promise.resolve();

  const settings = () => join(stage!.programEnv.XDG_CONFIG_HOME!, 'org.vantrel.Vantrel');

  /** Starts the program and its overlays' feed, which follows the game's log from its start. */
  async function openProgram(): Promise<WebDriverSession> {
    page = await WebDriverSession.start({ binary: programBinary, env: stage!.programEnv });
    await page.waitForBridge();
    const overlay = (await documentsByLabel(page, ['overlay'], '__vantrelFeed')).get('overlay')!;
    await page.switchToWindow(overlay);
    await page.execute('return window.__vantrelFeed.start();');
    return page;
  }

  const focusGame = () => helper!.send('activate Hearthstone');

  /** Puts the game's client area near (x, y) at that size and gives it the focus. */
  async function placeGame(x: number, y: number, width: number, height: number): Promise<void> {
    await stage!.gameCommand(`move ${x} ${y}`);
    await stage!.gameCommand(`resize ${width} ${height}`);
    await focusGame();
  }

  /** The game's client area on the screen. */
  async function gameRect(): Promise<Rect> {
    const [line] = await stage!.gameCommand('rect');
    const [, x, y, width, height] = line!.split(' ').map(Number);
    return { x: x!, y: y!, width: width!, height: height! };
  }

  async function windows(labels: Label[]): Promise<Record<string, Rect | null>> {
    const found: Record<string, Rect | null> = {};
    for (const label of labels) found[label] = await helper!.find(TITLES[label]);
    return found;
  }

  /** Waits until every shown overlay is larger than one pixel and stands at its place over the game. */
  async function overlaysAtGame(): Promise<void> {
    const r = await gameRect();
    let last: unknown = null;
    try {
      await waitFor(
        async () => {
          const now = await windows(SHOWN);
          const places = expectedPlaces(r, now);
          last = { now, places };
          return SHOWN.every((label) => {
            const at = now[label];
            // A mark's own placement is kept to within a pixel: the window system may round it the other way.
            const slack = MARKS.includes(label) ? 1 : 0;
            return (
              at &&
              at.width > 1 &&
              at.height > 1 &&
              Math.abs(at.x - places[label]!.x) <= slack &&
              Math.abs(at.y - places[label]!.y) <= slack
            );
          });
        },
        `the overlays at the game ${JSON.stringify(r)}`,
        30000,
      );
    } catch (error) {
      throw new Error(`${(error as Error).message}: ${JSON.stringify(last)}`);
    }
  }

  /** The focused game comes to the top; the board window's next poll lifts the overlays above it again. */
  async function overlaysAboveGame(): Promise<void> {
    await waitFor(async () => {
      const stack = await helper!.stack();
      return SHOWN.every((label) => stack.indexOf(TITLES[label]) > stack.indexOf('Hearthstone'));
    }, 'the overlays above the game');
  }

  async function allHidden(labels: Label[]): Promise<void> {
    await waitFor(
      async () => {
        const now = await windows(labels);
        return labels.every((label) => now[label]?.width === 1 && now[label]?.height === 1);
      },
      `${labels.join(', ')} to be one pixel`,
    );
  }

  // Making the Wine prefix takes about half a minute; the match is held at a recruit turn for every case.
  beforeAll(async () => {
    // With compositing, as on a user's desktop: the board and opponent board windows are shown.
    compositor = await Compositor.start();
    stage = await Stage.prepare({
      folder: join(root, 'user'),
      wineRoot: join(root, 'wine'),
      speed: 400,
      language: 'ru',
      afterLine: (entry) => pauseAt?.(entry),
    });
    await stage.startGame();
    await stage.hover('TB_BaconShop_HERO_60');
    // Nothing on this display hands the focus to a window: a minimised native helper gives it to the game.
    helper = new StandInGame(stage.programEnv, ['--title', 'Vantrel overlays focus']);
    await helper.ready();
    await helper.send('minimize');
    await openProgram();
    // The user's third turn: the recruit phase of game turn 5.
    const paused = new Promise<void>((reached) => {
      pauseAt = async (entry) => {
        if (!/GameState.*GameEntity tag=TURN value=5 /.test(entry.text)) return;
        pauseAt = null;
        const released = new Promise<void>((done) => (release = done));
        reached();
        await released;
      };
    });
    const [bg] = demoGames();
    playing = stage.play([bg!]);
    await paused;
  }, 300000);

  afterAll(async () => {
    pauseAt = null;
    release();
    other?.close();
    helper?.close();
    await page?.close();
    await killPrograms();
    await stage?.stop();
    await playing.catch(() => {});
    compositor?.stop();
    rmSync(root, { recursive: true, force: true });
  });

  it('stand against the game rectangle and follow it when it moves or changes size', async () => {
    await placeGame(40, 30, 1024, 768);
    await overlaysAtGame();
    await stage!.gameCommand('move 200 10');
    await overlaysAtGame();
    await stage!.gameCommand('resize 900 700');
    await overlaysAtGame();
    // The program's own placements were never taken for the user's moves: no place was stored.
    const stored = ['vantrel.match-turn', 'vantrel.board-damage.me', 'vantrel.window.history.game1'];
    expect(stored.filter((name) => existsSync(join(settings(), `${name}.json`)))).toEqual([]);
  }, 120000);

  it('are one pixel when the game loses the focus or is minimised', async () => {
    await placeGame(40, 30, 1024, 768);
    await overlaysAtGame();
    other = new StandInGame(stage!.programEnv, ['--title', 'Другое окно']);
    await other.ready();
    await other.send('focus');
    await allHidden([...SHOWN, ...UNSHOWN]);

    await focusGame();
    await overlaysAtGame();
    await stage!.gameCommand('minimize');
    await allHidden([...SHOWN, ...UNSHOWN]);
    await stage!.gameCommand('restore');
    other.close();
    other = null;
    await focusGame();
    await overlaysAtGame();
  }, 120000);

  it('let a text field take the keyboard on a press and give it back on leaving it', async () => {
    const session = page!;
    await placeGame(40, 30, 1024, 768);
    await overlaysAtGame();
    const handles = await documentsByLabel(session, ['overlay'], '__vantrelOverlay');
    await session.switchToWindow(handles.get('overlay')!);
    await session.execute(
      `const field = document.createElement('input');
       field.className = 'e2e-field';
       field.style.cssText = 'position:fixed;left:0;top:0;width:80px;height:24px;z-index:10';
       document.body.append(field);
       window.__vantrelOverlay.attachTextInputFocus(field);

       return null;`,
    );
    const hasFocus = () => session.execute<boolean>('return document.hasFocus();');
    await focusGame();
    await waitFor(async () => !(await hasFocus()), 'the game to have the keyboard');
    await overlaysAboveGame();
    const overlay = (await helper!.find(TITLES.overlay))!;
    expect(await helper!.send(`click ${overlay.x + 20} ${overlay.y + 10}`)).toEqual(['missed']);
    const focused = () =>
      session.execute<boolean>(
        `return document.hasFocus() && document.activeElement?.className === 'e2e-field';`,
      );
    const programLog = () => readProgramLog(stage!);
    try {
      await waitFor(focused, 'the field to have the keyboard');
    } catch (error) {
      const seen = await session.execute<unknown>(
        `return [document.hasFocus(), document.activeElement?.tagName, document.activeElement?.className];`,
      );
      throw new Error(`${(error as Error).message}: ${JSON.stringify(seen)} ${programLog().slice(-2000)}`);
    }

    await session.execute(
      `document.activeElement.blur(); document.querySelector('.e2e-field').remove(); return null;`,
    );
    await focusGame();
    await waitFor(async () => !(await hasFocus()), 'the keyboard back with the game');
    expect(programLog()).not.toMatch(/поле ввода не получило фокус|окно не вернуло фокус игре/);
  }, 120000);

  it('keep the place the user dragged a window to, also after a restart', async () => {
    // Clear of the main window, which opens at the screen's top left corner without a window manager.
    await placeGame(420, 30, 800, 700);
    const r0 = await gameRect();
    await overlaysAtGame();
    await overlaysAboveGame();
    const history = (await helper!.find(TITLES.history))!;
    const from = { x: history.x + 100, y: history.y + 15 }; // the card's header, away from its button
    await helper!.send(`drag ${from.x} ${from.y} ${from.x + 200} ${from.y + 50}`);
    await waitFor(
      async () => (await helper!.find(TITLES.history))?.x === history.x + 200,
      'the dragged history',
    );
    const file = join(settings(), 'vantrel.window.history.game1.json');
    await waitFor(() => existsSync(file), 'the stored place');
    expect(JSON.parse(readFileSync(file, 'utf8'))).toEqual({ x: 216, y: 602 });

    await page!.close();
    page = null;
    await killPrograms();
    await openProgram();
    await focusGame();
    await waitFor(
      async () => {
        const at = await helper!.find(TITLES.history);
        return at?.x === r0.x + 216 && at.y === r0.y + 602 && at.width > 1;
      },
      'the history at its dragged place after the restart',
      30000,
    );
  }, 120000);
});

describe('overlays over a game with no game data', () => {
  let folders: UserFolders;
  let page: WebDriverSession | null = null;
  let game: StandInGame | null = null;
  let compositor: Compositor | null = null;

  beforeEach(() => {
    folders = new UserFolders();
  });

  afterEach(async () => {
    game?.close();
    game = null;
    await page?.close();
    page = null;
    await killPrograms();
    compositor?.stop();
    compositor = null;
    folders.remove();
  });

  async function openProgram(): Promise<WebDriverSession> {
    page = await WebDriverSession.start({ binary: programBinary, env: folders.env });
    await page.waitForBridge();
    return page;
  }

  it('lay the board window exactly over the game', async () => {
    compositor = await Compositor.start(folders.env);
    await openProgram();
    game = new StandInGame(folders.env);
    await game.ready();
    await game.send('focus');
    for (const [x, y, width, height] of [
      [40, 30, 1024, 768],
      [120, 60, 800, 600],
    ]) {
      await game.send(`move ${x} ${y}`);
      await game.send(`resize ${width} ${height}`);
      const [line] = await game.send('rect');
      const [, rx, ry, rw, rh] = line!.split(' ').map(Number);
      const r = { x: rx, y: ry, width: rw, height: rh };
      await waitFor(
        async () => JSON.stringify(await game!.find(TITLES.board)) === JSON.stringify(r),
        `the board over ${JSON.stringify(r)}`,
      );
    }
  });

  it('logs a screen that throws and leaves its window transparent', async () => {
    const session = await openProgram();
    expect(
      await session.executeAsync<unknown>(
        `const done = arguments[0];
         window.__vantrel.window
           .createOverlayWindow({ label: 'buff-nonsense', title: 'Vantrel — баф', width: 160, height: 48 })
           .then(done, (e) => done({ error: e.message }));`,
      ),
    ).toBeNull();
    await waitFor(() => folders.programLog().includes('[buff-nonsense:error]'), 'the error line');
    expect(folders.programLog()).toContain('Нет бафа nonsense для окна buff-nonsense');
    const handles = await documentsByLabel(session, ['buff-nonsense'], '__vantrelOverlay');
    await session.switchToWindow(handles.get('buff-nonsense')!);
    expect(
      await session.execute(
        `return [document.querySelector('#app').children.length,
                 getComputedStyle(document.documentElement).backgroundColor,
                 getComputedStyle(document.body).backgroundColor];`,
      ),
    ).toEqual([0, 'rgba(0, 0, 0, 0)', 'rgba(0, 0, 0, 0)']);
  });
});
