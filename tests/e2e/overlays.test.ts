// The overlay windows over a stand-in game: placed against it and following it, a drag remembered across
// a restart, empty without the focus, the board window over the game, a text field that takes the
// keyboard and gives it back, and a screen that throws.
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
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
/** The windows that show their frame over a focused game before any game data arrives. */
// The combat window and the turn mark show only with a combat or a turn of a match to show.
const SHOWN: Label[] = ['overlay', 'lobby', 'history', 'damage-me', 'damage-opponent'];

const MARKS: Label[] = ['damage-me', 'damage-opponent'];

interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

let folders: UserFolders;
let page: WebDriverSession | null = null;
let game: StandInGame | null = null;
let other: StandInGame | null = null;
let compositor: Compositor | null = null;

beforeEach(() => {
  folders = new UserFolders();
});

afterEach(async () => {
  game?.close();
  other?.close();
  game = other = null;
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

async function startGame(x: number, y: number, width: number, height: number): Promise<StandInGame> {
  game = new StandInGame(folders.env);
  await game.ready();
  await game.send(`move ${x} ${y}`);
  await game.send(`resize ${width} ${height}`);
  await game.send('focus');
  return game;
}

/** The game's client area on the screen. */
async function gameRect(): Promise<Rect> {
  const [line] = await game!.send('rect');
  const [, x, y, width, height] = line!.split(' ').map(Number);
  return { x: x!, y: y!, width: width!, height: height! };
}

async function windows(labels: Label[]): Promise<Record<string, Rect | null>> {
  const found: Record<string, Rect | null> = {};
  for (const label of labels) found[label] = await game!.find(TITLES[label]);
  return found;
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
    combat: { x: r.x + r.width / 2 - 180, y: r.y + 8 },
    turn: relative(0.475, 0.31),
    'damage-me': relative(-0.196, 0.762),
    'damage-opponent': relative(-0.196, 0.176),
  };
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
    );
  } catch (error) {
    throw new Error(`${(error as Error).message}: ${JSON.stringify(last)}`);
  }
}

/** The focused game comes to the top; the board window's next poll lifts the overlays above it again. */
async function overlaysAboveGame(): Promise<void> {
  await waitFor(async () => {
    const stack = await game!.stack();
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

describe('overlays over the game', () => {
  it('stand against the game rectangle and follow it when it moves or changes size', async () => {
    // With compositing, as on a user's desktop: the opponent board window is shown (as one pixel).
    compositor = await Compositor.start(folders.env);
    await openProgram();
    await startGame(40, 30, 1024, 768);
    await overlaysAtGame();
    await game!.send('move 200 10');
    await overlaysAtGame();
    await game!.send('resize 900 700');
    await overlaysAtGame();
    expect((await windows(['oppboard'])).oppboard).toMatchObject({ width: 1, height: 1 });
    // The program's own placements were never taken for the user's moves: no place was stored.
    const stored = ['vantrel.match-turn', 'vantrel.board-damage.me', 'vantrel.window.lobby.game1'];
    expect(
      stored.filter((name) => existsSync(join(folders.root, `config/org.vantrel.Vantrel/${name}.json`))),
    ).toEqual([]);
  });

  it('keeps the place the user dragged a window to, also after a restart', async () => {
    await openProgram();
    // Clear of the main window, which opens at the screen's top left corner without a window manager.
    const r0 = { x: 420, y: 30 };
    await startGame(r0.x, r0.y, 800, 700);
    await overlaysAtGame();
    await overlaysAboveGame();
    const lobby = (await game!.find(TITLES.lobby))!;
    const from = { x: lobby.x + 100, y: lobby.y + 15 }; // the card's header, away from its button
    await game!.send(`drag ${from.x} ${from.y} ${from.x + 200} ${from.y + 50}`);
    await waitFor(async () => (await game!.find(TITLES.lobby))?.x === lobby.x + 200, 'the dragged lobby');
    const file = join(folders.root, 'config/org.vantrel.Vantrel/vantrel.window.lobby.game1.json');
    await waitFor(() => existsSync(file), 'the stored place');
    expect(JSON.parse(readFileSync(file, 'utf8'))).toEqual({ x: 216, y: 146 });

    await page!.close();
    page = null;
    await killPrograms();
    await openProgram();
    await game!.send('focus');
    await waitFor(async () => {
      const at = await game!.find(TITLES.lobby);
      return at?.x === r0.x + 216 && at.y === r0.y + 146 && at.width > 1;
    }, 'the lobby at its dragged place after the restart');
  });

  it('are one pixel when the game loses the focus or is minimised', async () => {
    // With compositing, as on a user's desktop: the opponent board window is shown (as one pixel).
    compositor = await Compositor.start(folders.env);
    await openProgram();
    await startGame(40, 30, 1024, 768);
    await overlaysAtGame();
    other = new StandInGame(folders.env, ['--title', 'Другое окно']);
    await other.ready();
    await other.send('focus');
    await allHidden([...SHOWN, 'oppboard']);

    await game!.send('focus');
    await overlaysAtGame();
    await game!.send('minimize');
    await allHidden([...SHOWN, 'oppboard']);
  });

  it('lay the board window exactly over the game', async () => {
    compositor = await Compositor.start(folders.env);
    await openProgram();
    await startGame(40, 30, 1024, 768);
    for (const [x, y, width, height] of [
      [40, 30, 1024, 768],
      [120, 60, 800, 600],
    ]) {
      await game!.send(`move ${x} ${y}`);
      await game!.send(`resize ${width} ${height}`);
      const r = await gameRect();
      await waitFor(
        async () => JSON.stringify(await game!.find(TITLES.board)) === JSON.stringify(r),
        `the board over ${JSON.stringify(r)}`,
      );
    }
  });
});

describe('an overlay document', () => {
  it('lets a text field take the keyboard on a press and gives it back on leaving it', async () => {
    const session = await openProgram();
    await startGame(40, 30, 1024, 768);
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
    await game!.send('focus');
    await waitFor(async () => !(await hasFocus()), 'the game to have the keyboard');
    await overlaysAboveGame();
    const overlay = (await game!.find(TITLES.overlay))!;
    expect(await game!.send(`click ${overlay.x + 20} ${overlay.y + 10}`)).toEqual(['missed']);
    const focused = () =>
      session.execute<boolean>(
        `return document.hasFocus() && document.activeElement?.className === 'e2e-field';`,
      );
    try {
      await waitFor(focused, 'the field to have the keyboard');
    } catch (error) {
      const seen = await session.execute<unknown>(
        `return [document.hasFocus(), document.activeElement?.tagName, document.activeElement?.className];`,
      );
      throw new Error(
        `${(error as Error).message}: ${JSON.stringify(seen)} ${folders.programLog().slice(-2000)}`,
      );
    }

    await session.execute(`document.activeElement.blur(); return null;`);
    await game!.send('focus');
    await waitFor(async () => !(await hasFocus()), 'the keyboard back with the game');
    expect(folders.programLog()).not.toMatch(/поле ввода не получило фокус|окно не вернуло фокус игре/);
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
