// The window set and the window commands against a stand-in game window, under Xvfb (no window manager,
// and no compositing manager unless a test starts one).
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { Compositor } from './compositor';
import { WebDriverSession } from './webdriver';
import {
  NO_COMPOSITOR,
  NO_COMPOSITOR_LOGGED,
  OVERLAY_TITLES as overlayTitles,
  StandInGame,
  UserFolders,
  documentsByLabel,
  killPrograms,
  mapState,
  occurrences,
  programBinary,
  shownText,
  sleep,
  waitFor,
} from './program';

let folders: UserFolders;
let page: WebDriverSession;
let game: StandInGame | null = null;
let compositor: Compositor | null = null;

beforeEach(async () => {
  folders = new UserFolders();
  page = await WebDriverSession.start({ binary: programBinary, env: folders.env });
  await page.waitForBridge();
});

afterEach(async () => {
  game?.close();
  game = null;
  await page.close();
  compositor?.stop();
  compositor = null;
  await killPrograms();
  folders.remove();
});

async function startGame(): Promise<StandInGame> {
  game = new StandInGame(folders.env);
  await game.ready();
  await game.send('move 0 0');
  await game.send('resize 1024 768');
  return game;
}

/** The board and the opponent board cover the game: shown only while the desktop composites. */
const covering = [overlayTitles.board, overlayTitles.oppboard];

async function startCompositor(): Promise<void> {
  compositor = await Compositor.start(folders.env);
  await waitFor(
    () => covering.every((title) => mapState(title) === 'IsViewable'),
    'the board windows to show',
  );
}

const windowOp = (op: string, args: Record<string, unknown> = {}) =>
  page.executeAsync<unknown>(
    `const [op, args, done] = arguments;
     window.__vantrel.window[op](...args).then(done, (e) => done({ error: e.message }));`,
    [op, Object.values(args)],
  );

describe('the window set', () => {
  it('opens the ten windows, the three anchored overlays placed on the primary monitor', async () => {
    for (const label of ['main', ...Object.keys(overlayTitles)]) {
      expect(await windowOp('windowExists', { label })).toBe(true);
    }
    expect(await windowOp('windowExists', { label: 'nope' })).toBe(false);
    const [monitor] = (await windowOp('monitors')) as { width: number; primary: boolean }[];
    expect(monitor).toMatchObject({ x: 0, y: 0, width: 1280, height: 800, scaleFactor: 1, primary: true });

    // A window of the game's class with another title, to look at the windows with: no game runs.
    const probe = new StandInGame(folders.env, ['--title', 'Hearthstone (probe)']);
    game = probe;
    await probe.ready();
    // Without a shown game every overlay shrinks to one pixel, keeping the edge its box keeps.
    const expected = [
      { x: 16, y: 96, width: 1, height: 1 },
      { x: 1280 - 16 - 1, y: 96, width: 1, height: 1 },
      { x: (1280 - 360) / 2, y: 8, width: 1, height: 1 },
    ];
    const places = async () => {
      const found = [];
      for (const title of [overlayTitles.lobby, overlayTitles.overlay, overlayTitles.combat]) {
        found.push(await probe.find(title));
      }
      return found;
    };
    await waitFor(
      async () => JSON.stringify(await places()) === JSON.stringify(expected),
      'the three overlays at their first places, one pixel each',
    ).catch(() => undefined);
    expect(await places()).toEqual(expected);
  });

  it('creates buff windows at run time and refuses other labels', async () => {
    expect(
      await windowOp('createOverlayWindow', {
        options: { label: 'buff-blood-gem', query: 'slot=1', title: 'Vantrel — баф', width: 160, height: 48 },
      }),
    ).toBeNull();
    expect(await windowOp('windowExists', { label: 'buff-blood-gem' })).toBe(true);
    expect(
      await windowOp('createOverlayWindow', { options: { label: 'main2', title: 'x', width: 1, height: 1 } }),
    ).toEqual({ error: 'окно main2 создавать нельзя' });
    const probe = await startGame();
    await waitFor(async () => (await probe.find('Vantrel — баф')) !== null, 'the buff window');
  });

  it('refuses window operations with bad arguments and keeps running', async () => {
    // A position computed as NaN in the document reaches the back end as null.
    expect(
      await page.executeAsync<unknown>(
        `const done = arguments[0];
         window.__vantrel.window.setPosition(Number.NaN, 0).then(done, (e) => done({ error: e.message }));`,
      ),
    ).toEqual({ error: 'Неверные аргументы команды window:setPosition: нет ключа x' });
    expect(await windowOp('setFocusable', { focusable: 'yes' })).toEqual({
      error: 'Неверные аргументы команды window:setFocusable: ключ focusable: нужно true или false',
    });
    expect(
      await windowOp('createOverlayWindow', {
        options: { label: 'buff-x', title: 'x', width: '1', height: 1 },
      }),
    ).toEqual({ error: 'Неверные аргументы команды window:create: ключ width: нужно целое 32-битное число' });
    expect(await windowOp('windowExists', { label: 'buff-x' })).toBe(false);
    expect(await page.invoke('app_crashed_last_time')).toEqual({ ok: false });
  });
});

describe('game_window', () => {
  it('follows the game window: absent, shown, focused, minimised', async () => {
    expect(await page.invoke('game_window')).toEqual({ ok: null });
    const probe = await startGame();
    await probe.send('move 40 30');
    await probe.send('focus');
    const [rect] = await probe.send('rect');
    const [, x, y, width, height] = rect!.split(' ').map(Number);
    await waitFor(async () => {
      const answer = (await page.invoke('game_window')).ok as { x: number } | null;
      return answer?.x === x;
    }, 'the moved game window');
    expect(await page.invoke('game_window')).toEqual({
      ok: { x, y, width, height, focused: true, minimized: false },
    });

    await page.execute('window.__vantrel.window.focusWindow(); return null;');
    await waitFor(
      async () => ((await page.invoke('game_window')).ok as { focused: boolean }).focused,
      'ours',
    );

    await probe.send('minimize');
    expect(await page.invoke('game_window')).toEqual({
      ok: { x: 0, y: 0, width: 0, height: 0, focused: false, minimized: true },
    });
    probe.close();
    game = null;
    await waitFor(async () => (await page.invoke('game_window')).ok === null, 'the game to close');
  });
});

describe('fit_overlay', () => {
  type Place = { x: number; y: number; width: number };
  const place = async (): Promise<Place> => {
    const { x, y } = (await windowOp('outerPosition')) as { x: number; y: number };
    const { width } = (await windowOp('outerSize')) as { width: number };
    return { x, y, width };
  };
  /**
   * Fits the main window and answers its place before and once the fit stood. The main window also fits
   * its own height, after its content changes and 300 ms after a move, to the width it read a moment
   * before; on a busy machine that can undo a fit made in between, so a fit undone that way is made again
   * from the window's place then.
   */
  const fitStands = async (args: Record<string, unknown>, width: number) => {
    for (let attempt = 1; ; attempt += 1) {
      const before = await place();
      expect(await page.invoke('fit_overlay', args)).toEqual({ ok: null });
      const fitted = await waitFor(async () => (await place()).width === width, 'the fit', 5000).catch(
        () => false,
      );
      await sleep(1000);
      const after = await place();
      if (fitted && after.width === width) return { before, after };
      if (attempt === 3) throw new Error(`the fit to ${width} did not stand: ${JSON.stringify(after)}`);
    }
  };

  it('keeps the right edge, or the left edge when asked', async () => {
    const right = await fitStands({ width: 300, height: 100 }, 300);
    expect(right.after).toEqual({
      x: right.before.x + right.before.width - 300,
      y: right.before.y,
      width: 300,
    });

    // The main window then sets its own height to its content; the width and the edge stay.
    const left = await fitStands({ width: 200.5, height: 50, left: true }, 201);
    expect(left.after).toEqual({ x: left.before.x, y: left.before.y, width: 201 });
  });
});

describe('raise_overlays and the mouse', () => {
  it('does nothing without a game, lifts overlays above it, and lets clicks through the board', async () => {
    await startCompositor();
    // A window of the game's class with another title is not the game: nothing moves.
    const probe = new StandInGame(folders.env, ['--title', 'Hearthstone (probe)']);
    try {
      await probe.ready();
      expect(await page.invoke('game_window')).toEqual({ ok: null });
      // WebKit's web process maps a window of its own some time after the compositor starts; it is
      // neither ours nor the game's.
      const stack = async () => (await probe.stack()).filter((title) => title !== 'WebKitWebProcess');
      const before = await stack();
      expect(before.at(-1)).toBe('Hearthstone (probe)');
      expect(await page.invoke('raise_overlays')).toEqual({ ok: null });
      expect(await stack()).toEqual(before);
    } finally {
      probe.close();
    }

    // The focused game comes to the top; the overlays are lifted above it again (the board window's
    // document also asks for that on every poll while the game has the focus).
    const live = await startGame();
    await live.send('focus');
    expect(await page.invoke('raise_overlays')).toEqual({ ok: null });
    await waitFor(async () => {
      const above = await live.stack();
      return Object.values(overlayTitles).every(
        (title) => above.indexOf(title) > above.indexOf('Hearthstone'),
      );
    }, 'the overlays above the game');
    // The board lets clicks through to the game (a shown overlay card taking its clicks is checked over
    // the demo's match in overlays.test.ts, where the cards have something to show).
    const board = (await live.find(overlayTitles.board))!;
    expect(await live.send(`click ${board.x + board.width - 100} ${board.y + board.height - 50}`)).toEqual([
      'clicked',
    ]);
  });
});

describe('a desktop without compositing', () => {
  it('keeps the board windows unshown and says why once, shows them while a compositing manager runs', async () => {
    for (const title of covering) expect(mapState(title), title).toBe('IsUnMapped');
    expect(mapState(overlayTitles.overlay)).toBe('IsViewable');
    await waitFor(async () => (await shownText(page)).includes(NO_COMPOSITOR), 'the main window to say why');

    // The board's document works its window as usual: answered, and nothing shows.
    const documents = await documentsByLabel(page, ['main', 'board'], '__vantrel');
    await page.switchToWindow(documents.get('board')!);
    expect(await windowOp('setPosition', { x: 40, y: 30 })).toBeNull();
    expect(await windowOp('setSize', { width: 640, height: 360 })).toBeNull();
    expect(await windowOp('setFocusable', { focusable: true })).toBeNull();
    expect(await windowOp('focusWindow')).toBeNull();
    expect(await windowOp('setFocusable', { focusable: false })).toBeNull();
    expect(await page.invoke('raise_overlays')).toEqual({ ok: null });
    await page.switchToWindow(documents.get('main')!);
    const settingsErrors = async () =>
      ((await page.invoke('log_config_ensure')).ok as { errors: string[] }).errors;
    expect(await settingsErrors()).toContain(NO_COMPOSITOR);
    for (const title of covering) expect(mapState(title), title).toBe('IsUnMapped');
    expect(occurrences(folders.programLog(), NO_COMPOSITOR_LOGGED)).toBe(1);

    await startCompositor();
    expect(occurrences(folders.programLog(), 'окна board и oppboard показаны')).toBe(1);
    expect(occurrences(folders.programLog(), NO_COMPOSITOR_LOGGED)).toBe(1);
    expect(await settingsErrors()).not.toContain(NO_COMPOSITOR);

    // Shown where its document put it meanwhile (a window of the game's class that is not the game
    // looks), and clicks still reach the game below it.
    const probe = new StandInGame(folders.env, ['--title', 'Hearthstone (probe)']);
    try {
      await probe.ready();
      expect(await probe.find(overlayTitles.board)).toEqual({ x: 40, y: 30, width: 640, height: 360 });
    } finally {
      probe.close();
    }
    const live = await startGame();
    await live.send('focus');
    expect(await page.invoke('raise_overlays')).toEqual({ ok: null });
    const stack = await live.stack();
    expect(stack.indexOf(overlayTitles.board)).toBeGreaterThan(stack.indexOf('Hearthstone'));
    const board = (await live.find(overlayTitles.board))!;
    expect(await live.send(`click ${board.x + board.width - 100} ${board.y + board.height - 50}`)).toEqual([
      'clicked',
    ]);

    // The compositing manager goes away: the board windows go too, rather than turn black over the game.
    compositor!.stop();
    await waitFor(
      () => covering.every((title) => mapState(title) === 'IsUnMapped'),
      'the board windows to go with the compositing manager',
    );
    expect(occurrences(folders.programLog(), 'окна board и oppboard скрыты')).toBe(1);
  });
});
