// The hints panel in the demo: during the recorded Battlegrounds game the panel in the overlay window
// shows the lobby's minion types, a type pinned there is kept in the shared pins, and a minion pinned
// there is marked in the tavern by the board window.
import { describe, expect, it } from 'vitest';
import { demoGames } from '../../tools/demo/stage';
import { BG_CARDS, RACES } from '../../tools/service-double/fixtures';
import { useDemoStage } from './demo-stage';
import { documentsByLabel, waitFor } from './program';

const demo = useDemoStage({ name: 'hints' });

interface PanelSeen {
  chips: string[];
  memory: number[];
  log: string[];
}

describe('the hints panel in the demo', () => {
  it("shows the lobby's minion types, keeps a type pinned there in the shared pins, and marks a minion pinned there in the tavern", async () => {
    const page = await demo.startProgram();
    // Nothing here hands the game the keyboard focus as a window manager would: a helper window does.
    await demo.startFocusHelper('Vantrel hints focus');
    const overlay = (await documentsByLabel(page, ['overlay'], '__vantrelFeed')).get('overlay')!;
    await page.switchToWindow(overlay);

    let release = () => {};
    const released = new Promise<void>((done) => (release = done));
    let reached = () => {};
    const paused = new Promise<void>((done) => (reached = done));
    // The game stops in the user's third recruit phase, once its tavern is on the screen.
    let turnFive = false;
    demo.pauseAt = async (entry) => {
      turnFive ||= /GameState.*GameEntity tag=TURN value=5 /.test(entry.text);
      if (!turnFive || !/PowerTaskList.*GameEntity tag=STEP value=MAIN_ACTION/.test(entry.text)) return;
      demo.pauseAt = null;
      reached();
      await released;
    };
    const [bg] = demoGames();
    const playing = demo.stage.play([bg!]);
    await paused;
    await demo.focusGame();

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
    await page.execute(
      `document.querySelector('[data-test="lobby-comps"] [data-tribe="${tribe}"]').click(); return null;`,
    );

    // A minion pinned in the panel's browser gets its badge in the tavern, drawn by the board window over
    // that minion's card (the shop row's slot formula, in the board window's own size).
    const board = (await documentsByLabel(page, ['board'], '__vantrelFeed')).get('board')!;
    await page.switchToWindow(board);
    const shop = (await waitFor(async () => {
      const state = await page.execute<{ shop: string[]; shopOnScreen: boolean } | null>(
        'return window.__vantrelFeed.values()?.state ?? null;',
      );
      return state?.shopOnScreen && state.shop.length > 0 ? state.shop : null;
    }, 'the tavern on screen'))!;
    const index = shop.findIndex((id) => BG_CARDS.some((card) => card.id === id && card.type === 'MINION'));
    expect(index).toBeGreaterThanOrEqual(0);
    const card = BG_CARDS.find((entry) => entry.id === shop[index])!;
    const badgesShown = () =>
      page.execute<{ x: number; y: number; side: number }[]>(
        `return [...document.querySelectorAll('[data-test="shop-badge"]')].map((badge) => ({
           x: badge.offsetLeft + badge.offsetWidth / 2,
           y: badge.offsetTop + badge.offsetHeight / 2,
           side: parseFloat(badge.style.width),
         }));`,
      );
    await waitFor(async () => (await badgesShown()).length === 0, 'no badge with nothing pinned');

    await page.switchToWindow(overlay);
    const lang = await page.execute<string>('return document.documentElement.lang;');
    const name = lang === 'ru' ? card.name[0] : card.name[1];
    await page.execute(
      `document.querySelector('[data-test="minion-browser"] [data-test="section-toggle"]').click();
       const field = document.querySelector('[data-test="minion-search"]');
       field.value = arguments[0];
       field.dispatchEvent(new Event('input'));
       return null;`,
      [name],
    );
    const pinButton = `[data-test="minion-row"][data-card="${card.id}"] [data-test="minion-pin"]`;
    await waitFor(
      () => page.execute<boolean>(`return document.querySelector('${pinButton}') !== null;`),
      'the minion in the browser',
    );
    await page.execute(`document.querySelector('${pinButton}').click(); return null;`);

    await page.switchToWindow(board);
    const badges = (await waitFor(async () => {
      const shown = await badgesShown();
      return shown.length > 0 ? shown : null;
    }, 'the badge in the tavern'))!;
    const [width, height] = await page.execute<[number, number]>(
      'return [window.innerWidth, window.innerHeight];',
    );
    const copies = shop.flatMap((id, at) => (id === card.id ? [at] : []));
    expect(badges).toHaveLength(copies.length);
    const slotLeft = width / 2 + (index - (shop.length - 1) / 2) * 0.1286 * height - (0.106 * height) / 2;
    const slotTop = 0.374 * height - (0.138 * height) / 2;
    const centre = { x: slotLeft + 0.85 * 0.106 * height, y: slotTop + 0.15 * 0.138 * height };
    const first = badges[0]!;
    expect(Math.abs(first.x - centre.x)).toBeLessThanOrEqual(1);
    expect(Math.abs(first.y - centre.y)).toBeLessThanOrEqual(1);
    expect(first.side).toBe(Math.round(height * 0.035));

    release();
    await playing;
  }, 240000);
});
