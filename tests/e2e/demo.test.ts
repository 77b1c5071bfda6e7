// The demo in short: the stand-in game under Wine with the demo scene in its memory, the recorded
// Battlegrounds game played fast into a new log folder, and the program (through its driver) finding the
// game, following the log to the end and taking the finished game from it.
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import type { FinishedBgGame } from '../../ui/game/bg/bg-types';
import { LogFollower } from '../../ui/game/feed/log-follower';
import type { LogSource } from '../../ui/game/feed/log-source';
import { demoGames } from '../../tools/demo/stage';
import { useDemoStage } from './demo-stage';
import { documentsByLabel, waitFor } from './program';

const demo = useDemoStage({ name: 'demo' });

interface Shown {
  state: { active: boolean; phase: string; hero: string | null; placement: number | null } | null;
  logPath: string | null;
}

describe('the demo, fast-forwarded', () => {
  it('has the program find the game, follow the recorded game to its end and take the finished game', async () => {
    const powerLog = join(demo.stage.logFolder, 'Power.log');

    const page = await demo.startProgram();
    const call = async <T>(name: string, args: Record<string, unknown> = {}): Promise<T> => {
      const answer = await page.invoke(name, args);
      if (answer.error !== undefined) throw new Error(`${name}: ${answer.error}`);
      return answer.ok as T;
    };

    // The game as the program finds it: its window, and the memory of the demo scene at the hub.
    const [rect] = await demo.stage.gameCommand('rect');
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
    demo.pauseAt = async (entry) => {
      if (paused || !/GameState.*GameEntity tag=TURN value=5 /.test(entry.text)) return;
      paused = true;
      await released;
    };
    const [bg] = demoGames();
    const playing = demo.stage.play([bg!]);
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
    expect(demo.stage.double.requests.some((request) => request.path.startsWith('/app/pack'))).toBe(true);
  }, 240000);
});
