// The demo in short: the stand-in game under Wine with the demo scene in its memory, the recorded
// Battlegrounds game played fast into a new log folder, and the program (through its driver) finding the
// game, following the log to the end and taking the finished game from it.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { FinishedBgGame } from '../../ui/game/bg/bg-types';
import { LogFollower } from '../../ui/game/feed/log-follower';
import type { LogSource } from '../../ui/game/feed/log-source';
import type { LogEntry } from '../../tools/demo/log-player';
import { Stage, demoGames } from '../../tools/demo/stage';
import { documentsByLabel, killPrograms, programBinary, waitFor } from './program';
import { WebDriverSession } from './webdriver';

const root = mkdtempSync(join(tmpdir(), 'vantrel-e2e-demo-'));
let stage: Stage | null = null;
let session: WebDriverSession | null = null;
/** Called after each line the player writes; a test may hold the game there. */
let pauseAt: ((entry: LogEntry) => Promise<void>) | null = null;

// Making the Wine prefix takes about half a minute.
beforeAll(async () => {
  stage = await Stage.prepare({
    folder: join(root, 'user'),
    wineRoot: join(root, 'wine'),
    speed: 400,
    afterLine: (entry) => pauseAt?.(entry),
  });
  await stage.startGame();
}, 300000);

afterAll(async () => {
  await session?.close();
  await killPrograms();
  await stage?.stop();
  rmSync(root, { recursive: true, force: true });
});

interface Shown {
  state: { active: boolean; phase: string; hero: string | null; placement: number | null } | null;
  logPath: string | null;
}

describe('the demo, fast-forwarded', () => {
  it('has the program find the game, follow the recorded game to its end and take the finished game', async () => {
    const demo = stage!;
    const powerLog = join(demo.logFolder, 'Power.log');

    session = await WebDriverSession.start({ binary: programBinary, env: demo.programEnv });
    await session.waitForBridge();
    const page = session;
    const call = async <T>(name: string, args: Record<string, unknown> = {}): Promise<T> => {
      const answer = await page.invoke(name, args);
      if (answer.error !== undefined) throw new Error(`${name}: ${answer.error}`);
      return answer.ok as T;
    };

    // The game as the program finds it: its window, and the memory of the demo scene at the hub.
    const [rect] = await demo.gameCommand('rect');
    const [, x, y, width, height] = rect!.split(' ').map(Number);
    await waitFor(async () => (await call<{ x: number } | null>('game_window'))?.x === x, 'the game window');
    expect(await call('game_window')).toMatchObject({ x, y, width, height, minimized: false });
    expect(await call('memory_account')).toMatchObject({ battletag: 'Laserhog#1417' });
    expect(await call('memory_rating')).toEqual({ scene: 3, solo: 6543, duo: 4321 });

    // The log as the program reads it, and the overlays' feed, while the game is played.
    const source: LogSource = {
      latestPowerLog: () => call('latest_power_log'),
      powerLogEntry: (path) => call('power_log_entry', { path }),
      readLog: (path, offset, max) => call('read_log', { path, offset, max }),
      readLoadingScreen: (powerLog, offset, max) => call('read_loading_screen', { powerLog, offset, max }),
    };
    const finished: FinishedBgGame[] = [];
    const follower = new LogFollower(source, { onGameOver: (game) => finished.push(game) });
    const overlay = (await documentsByLabel(page, ['overlay'], '__vantrelFeed')).get('overlay')!;
    await page.switchToWindow(overlay);
    await page.execute('return window.__vantrelFeed.start();');

    // The game stops at its fifth turn until the program has followed it there.
    let release = () => {};
    const released = new Promise<void>((done) => (release = done));
    let paused = false;
    pauseAt = async (entry) => {
      if (paused || !/GameState.*GameEntity tag=TURN value=5 /.test(entry.text)) return;
      paused = true;
      await released;
    };
    const [bg] = demoGames();
    const playing = demo.play([bg!]);
    let midGame: {
      state: { phase: string };
      lobby: { players: { name: string; hero: string | null }[] } | null;
    } | null = null;
    while (follower.values().state?.phase !== 'over') {
      await follower.cycle();
      const state = follower.values().state;
      if (paused && midGame === null && state?.active && state.turn >= 2) {
        // In the game the stand-in shows the game's scene, where the lobby is read.
        midGame = { state: { ...state }, lobby: await call('memory_lobby') };
        release();
      }
    }
    await playing;
    expect(midGame?.state).toMatchObject({ active: true, hero: 'TB_BaconShop_HERO_49' });
    expect(midGame?.state.phase).not.toBe('over');
    expect(follower.values().logPath).toBe(powerLog);
    expect(await call('latest_power_log')).toBe(powerLog);
    expect(finished.map((game) => [game.hero, game.placement, game.rated, game.abandoned])).toEqual([
      ['TB_BaconShop_HERO_49', 4, true, false],
    ]);
    // The lobby of the demo scene, read while the stand-in showed the game's scene.
    expect(midGame?.lobby?.players.map((player) => player.hero)).toEqual(
      [49, 60, '02', 18, 94, 62, 57, 56].map((hero) => `TB_BaconShop_HERO_${hero}`),
    );

    const shown = await waitFor(async () => {
      const values = await page.execute<Shown | null>('return window.__vantrelFeed.values();');
      return values?.state?.phase === 'over' ? values : null;
    }, "the overlays' feed to see the game end");
    expect(shown).toMatchObject({ logPath: powerLog, state: { hero: 'TB_BaconShop_HERO_49', placement: 4 } });
    // Back in the menu after the game: the stand-in's scene followed the log.
    expect(await call('memory_rating')).toMatchObject({ scene: 3 });
    // The program's service is the double.
    expect(demo.double.requests.some((request) => request.path.startsWith('/app/pack'))).toBe(true);
  }, 240000);
});
