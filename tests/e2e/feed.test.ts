// The Power log feed against the real program's log commands, following logs that the test writes while
// the program runs: pieces that cut lines and CRLF pairs, a log written anew, a new log folder, the
// truncation notice, a move to the menu in the middle of a game, and no log at all; and the overlays' one
// feed, shared by the overlay documents through a shared worker.
import { appendFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { FinishedBgGame } from '../../ui/game/bg/bg-types';
import { logLines } from '../../ui/game/fixtures/bg/logs';
import { LogFollower, type FeedOptions } from '../../ui/game/feed/log-follower';
import type { LogSource } from '../../ui/game/feed/log-source';
import { UserFolders, documentsByLabel, killPrograms, programBinary, waitFor } from './program';
import { WebDriverSession } from './webdriver';
import { LaidOutPrefix } from './laid-out-prefix';

const crlf = (lines: string[]) => lines.map((line) => `${line}\r\n`).join('');
const GAME_START = crlf(logLines('solo-opening', 'hero-choice', 'hero-pick'));
const HERO = 'TB_BaconShop_HERO_49_SKIN_A2';
/** The overlay documents, any of which may drive the shared feed. */
const FEED_LABELS = [
  'board',
  'overlay',
  'lobby',
  'history',
  'combat',
  'turn',
  'damage-me',
  'damage-opponent',
  'oppboard',
];

let folders: UserFolders;
let wine: LaidOutPrefix;
let session: WebDriverSession | null = null;

/** The back end's log commands, called through the program's own command channel. */
function programSource(page: WebDriverSession): LogSource {
  const call = async <T>(name: string, args: Record<string, unknown> = {}): Promise<T> => {
    const answer = await page.invoke(name, args);
    if (answer.error !== undefined) throw new Error(answer.error);
    return answer.ok as T;
  };
  return {
    latestPowerLog: () => call('latest_power_log'),
    powerLogEntry: (path) => call('power_log_entry', { path }),
    readLog: (path, offset, max) => call('read_log', { path, offset, max }),
    readLoadingScreen: (powerLog, offset, max) => call('read_loading_screen', { powerLog, offset, max }),
  };
}

async function follower(options: FeedOptions): Promise<LogFollower> {
  session = await WebDriverSession.start({ binary: programBinary, env: wine.env(folders.env) });
  await session.waitForBridge();
  return new LogFollower(programSource(session), options);
}

beforeEach(() => {
  folders = new UserFolders();
  wine = new LaidOutPrefix();
});

afterEach(async () => {
  await session?.close();
  session = null;
  await killPrograms();
  wine.remove();
  folders.remove();
});

describe('the Power log feed through the program', () => {
  it('follows a live log: cut pieces, the truncation notice, a log written anew, a new log folder', async () => {
    const finished: FinishedBgGame[] = [];
    const feed = await follower({ fromLastGame: true, onGameOver: (game) => finished.push(game) });

    // no log at all
    expect(await feed.cycle()).toBe(false);
    expect(feed.values()).toEqual({ state: null, deck: null, logPath: null, logCapped: false });

    const folder = wine.logFolder('Hearthstone_2024_05_17_20_15_33', { 'Power.log': '' });
    const power = join(folder, 'Power.log');
    // the writer stops between the "\r" and the "\n" of a line, then in the middle of the next one
    const cutAt = GAME_START.indexOf('\r\n', GAME_START.length / 2) + 1;
    appendFileSync(power, GAME_START.slice(0, cutAt));
    expect(await feed.cycle()).toBe(true);
    expect(feed.values().logPath).toBe(power);
    appendFileSync(power, GAME_START.slice(cutAt, cutAt + 30));
    await feed.cycle();
    appendFileSync(power, GAME_START.slice(cutAt + 30));
    await feed.cycle();
    expect(feed.values().state).toMatchObject({ active: true, phase: 'recruit', hero: HERO });

    appendFileSync(power, 'D 10:10:00.0000000 Truncating log, which has reached the size limit\r\n');
    await feed.cycle();
    expect(feed.values().logCapped).toBe(true);

    appendFileSync(power, crlf(logLines('game-over')));
    await feed.cycle();
    expect(finished.map((game) => [game.hero, game.placement, game.abandoned])).toEqual([[HERO, 4, false]]);

    // the game writes the log anew: a fresh tracker, which has not seen the opening
    writeFileSync(power, crlf(logLines('hero-pick')));
    await feed.cycle();
    expect(feed.values().state).toMatchObject({ active: false, hero: null });

    // a new log folder: its last game only, and the notice is gone
    const later = 'D 09:00:00.0000000 GameState.DebugPrintPower() - CREATE_GAME\r\n';
    const next = wine.logFolder('Hearthstone_2024_05_18_09_00_00', { 'Power.log': later + GAME_START });
    await feed.cycle();
    expect(feed.values()).toMatchObject({
      logPath: join(next, 'Power.log'),
      logCapped: false,
      state: { active: true, hero: HERO },
    });
  });

  it('records a game left for the menu as abandoned and shows it inactive', async () => {
    const folder = wine.logFolder('Hearthstone_2024_05_17_20_15_33', {
      'Power.log': GAME_START,
      'LoadingScreen.log':
        'D 10:00:00.0000000 LoadingScreen.OnSceneLoaded() - prevMode=HUB currMode=GAMEPLAY\r\n',
    });
    const finished: FinishedBgGame[] = [];
    const feed = await follower({ onGameOver: (game) => finished.push(game) });
    await feed.cycle();
    expect(feed.values().state).toMatchObject({ active: true, hero: HERO });

    appendFileSync(
      join(folder, 'LoadingScreen.log'),
      'D 10:30:00.0000000 LoadingScreen.OnSceneLoaded() - prevMode=GAMEPLAY currMode=HUB\r\n',
    );
    expect(await feed.cycle()).toBe(true);
    expect(feed.values().state?.active).toBe(false);
    expect(finished.map((game) => [game.hero, game.abandoned])).toEqual([[HERO, true]]);
  });
});

/** An overlay document's part in the shared feed, and what it shows. */
interface Role {
  started: boolean;
  shared: boolean;
  commandsRun: number;
}
interface Shown {
  state: { active: boolean; phase: string; hero: string | null; placement: number | null } | null;
  logPath: string | null;
  error: string;
}

describe("the overlays' shared feed in the program", () => {
  it('parses once for the overlay documents, which all see its values, and goes on when the driving one leaves', async () => {
    const folder = wine.logFolder('Hearthstone_2024_05_17_20_15_33', { 'Power.log': GAME_START });
    const power = join(folder, 'Power.log');
    session = await WebDriverSession.start({ binary: programBinary, env: wine.env(folders.env) });
    await session.waitForBridge();
    const page = session;
    // The board and the hints documents start the feed with their screens; the one connected first drives.
    const documents = await documentsByLabel(page, ['board', 'overlay'], '__vantrelFeed');
    const handles = [documents.get('board')!, documents.get('overlay')!];

    const inDocument = async <T>(handle: string, script: string): Promise<T> => {
      await page.switchToWindow(handle);
      return page.execute<T>(script);
    };
    const start = (handle: string) => inDocument<Role>(handle, 'return window.__vantrelFeed.start();');
    const role = (handle: string) => inDocument<Role>(handle, 'return window.__vantrelFeed.role();');
    const sees = (handle: string, wanted: (shown: Shown) => boolean, what: string): Promise<Shown> =>
      waitFor(async () => {
        const shown = await inDocument<Shown | null>(handle, 'return window.__vantrelFeed.values();');
        return shown !== null && wanted(shown) ? shown : null;
      }, what) as Promise<Shown>;

    for (const handle of handles) {
      expect(await start(handle)).toMatchObject({ started: true, shared: true });
      expect(
        await sees(handle, (shown) => shown.state !== null, 'the overlays to see the game'),
      ).toMatchObject({
        logPath: power,
        error: '',
        state: { active: true, phase: 'recruit', hero: HERO },
      });
    }

    appendFileSync(power, crlf(logLines('game-over')));
    for (const handle of handles) {
      const shown = await sees(handle, (s) => s.state?.phase === 'over', 'both overlays to see the game end');
      expect(shown.state).toMatchObject({ hero: HERO, placement: 4 });
    }
    // Every overlay screen with game data joins the feed; exactly one document runs its commands.
    const joined = await documentsByLabel(page, FEED_LABELS, '__vantrelFeed');
    const runsOf = async (except = '') => {
      const runs = new Map<string, number>();
      for (const handle of joined.values())
        if (handle !== except) runs.set(handle, (await role(handle)).commandsRun);
      return runs;
    };
    const before = await runsOf();
    const driving = [...before].filter(([, count]) => count > 0).map(([handle]) => handle);
    expect(driving).toHaveLength(1);
    const first = driving[0]!;
    const second = handles.find((handle) => handle !== first)!;

    // the driving document goes away (reloaded): another one runs the commands from now on
    await inDocument(first, 'setTimeout(() => location.reload(), 0); return null;');
    const later = 'D 09:00:00.0000000 GameState.DebugPrintPower() - CREATE_GAME\r\n';
    const next = join(
      wine.logFolder('Hearthstone_2024_05_18_09_00_00', { 'Power.log': later + GAME_START }),
      'Power.log',
    );
    expect(
      await sees(second, (shown) => shown.logPath === next, 'the other overlay to follow the new log'),
    ).toMatchObject({
      state: { active: true, phase: 'recruit', hero: HERO },
    });
    const after = await runsOf(first);
    expect([...after].filter(([handle, count]) => count > before.get(handle)!)).toHaveLength(1);

    // the reloaded document joins the feed still running and is handed its values without driving it
    await waitFor(
      async () =>
        inDocument<boolean>(first, 'return typeof window.__vantrelFeed === "object";').catch(() => false),
      'the reloaded overlay document',
    );
    expect(await start(first)).toMatchObject({ started: true, shared: true });
    await sees(
      first,
      (shown) => shown.logPath === next && shown.state?.hero === HERO,
      'the reloaded overlay',
    );
    expect((await role(first)).commandsRun).toBe(0);
  });
});
