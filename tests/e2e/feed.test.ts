// The Power log feed against the real program's log commands, following logs that the test writes while
// the program runs: pieces that cut lines and CRLF pairs, a log written anew, a new log folder, the
// truncation notice, a move to the menu in the middle of a game, and no log at all.
import { appendFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { FinishedBgGame } from '../../ui/game/bg/bg-types';
import { logLines } from '../../ui/game/fixtures/bg/logs';
import { LogFollower, type FeedOptions } from '../../ui/game/feed/log-follower';
import type { LogSource } from '../../ui/game/feed/log-source';
import { UserFolders, killPrograms, programBinary } from './program';
import { WebDriverSession } from './webdriver';
import { WinePrefix } from './wine-prefix';

const crlf = (lines: string[]) => lines.map((line) => `${line}\r\n`).join('');
const GAME_START = crlf(logLines('solo-opening', 'hero-choice', 'hero-pick'));
const HERO = 'TB_BaconShop_HERO_49_SKIN_A2';

let folders: UserFolders;
let wine: WinePrefix;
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
  wine = new WinePrefix();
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
