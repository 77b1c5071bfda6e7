// The hints panel in the demo: during the recorded Battlegrounds game the panel in the overlay window
// shows the lobby's minion types, and a type pinned there is kept in the shared pins.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { LogEntry } from '../../tools/demo/log-player';
import { Stage, demoGames } from '../../tools/demo/stage';
import { RACES } from '../../tools/service-double/fixtures';
import { StandInGame, documentsByLabel, killPrograms, programBinary, waitFor } from './program';
import { WebDriverSession } from './webdriver';

const root = mkdtempSync(join(tmpdir(), 'vantrel-e2e-hints-'));
let stage: Stage | null = null;
let session: WebDriverSession | null = null;
let focusHelper: StandInGame | null = null;
/** Called after each line the player writes; the test holds the game there. */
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
  focusHelper?.close();
  await session?.close();
  await killPrograms();
  await stage?.stop();
  rmSync(root, { recursive: true, force: true });
});

interface PanelSeen {
  chips: string[];
  memory: number[];
  log: string[];
}

describe('the hints panel in the demo', () => {
  it("shows the lobby's minion types and keeps a type pinned there in the shared pins", async () => {
    const demo = stage!;
    session = await WebDriverSession.start({ binary: programBinary, env: demo.programEnv });
    await session.waitForBridge();
    const page = session;
    // Nothing here hands the game the keyboard focus as a window manager would: a helper window does.
    focusHelper = new StandInGame(demo.programEnv, ['--title', 'Vantrel hints focus']);
    await focusHelper.ready();
    await focusHelper.send('minimize');
    const overlay = (await documentsByLabel(page, ['overlay'], '__vantrelFeed')).get('overlay')!;
    await page.switchToWindow(overlay);

    // The game stops at its fifth turn while the panel is looked at.
    let release = () => {};
    const released = new Promise<void>((done) => (release = done));
    let reached = () => {};
    const paused = new Promise<void>((done) => (reached = done));
    pauseAt = async (entry) => {
      if (!/GameState.*GameEntity tag=TURN value=5 /.test(entry.text)) return;
      pauseAt = null;
      reached();
      await released;
    };
    const [bg] = demoGames();
    const playing = demo.play([bg!]);
    await paused;
    await focusHelper.send('activate Hearthstone');

    const seen: PanelSeen = await waitFor<PanelSeen | null>(
      async () => {
        const now = await page.execute<Omit<PanelSeen, 'memory'>>(
          `const chips = [...document.querySelectorAll('[data-test="lobby-comps"] [data-test="tribe-chip"]')];
           return {
             chips: chips.map((chip) => chip.dataset.tribe),
             log: window.__vantrelFeed.values()?.state?.lobbyTribes ?? [],
           };`,
        );
        if (now.chips.length === 0) return null;
        const lobby = (await page.invoke('memory_lobby')).ok as { races?: number[] } | null;
        return { ...now, memory: lobby?.races ?? [] };
      },
      'the lobby types in the hints panel',
      60000,
    ).then((found) => found!);
    const expected = seen.memory.length > 0 ? seen.memory.map((race) => RACES[String(race)]) : seen.log;
    expect(expected.length).toBeGreaterThan(0);
    expect([...seen.chips].sort()).toEqual([...expected].sort());

    const tribe = seen.chips[0]!;
    const pins = await page.execute<string | null>(
      `document.querySelector('[data-test="lobby-comps"] [data-tribe="${tribe}"]').click();
       return localStorage.getItem('vantrel.pins');`,
    );
    expect(JSON.parse(pins ?? 'null')).toMatchObject({ tribes: [tribe] });

    release();
    await playing;
  }, 240000);
});
