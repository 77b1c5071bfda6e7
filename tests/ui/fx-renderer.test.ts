// The minion effect renderer and the opponent strip in a real WebKitGTK view on the display's GL: every
// keyword pack the program ships draws inside its minion's viewport and nowhere else, a removed scene
// frees its particle buffers, and a lost context takes the strip back to its static layers until the
// next need makes a new renderer.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openFxPage, type FxPage } from './fx-webkit';
import type { Opponent } from '../../ui/game/bg/bg-types';

const PACKS = [
  'Card_Play_Ally_Taunt',
  'Card_Play_Ally_Taunt_Premium',
  'Card_Play_Ally_DivineShield',
  'Card_Play_Ally_WindFury_Idle',
  'Card_Play_Ally_Stealth',
  'Card_Play_Ally_Frozen',
  'Card_Play_Ally_DeathRattle_Idle',
  'Card_Play_Ally_Poisonous_Quick',
  'Card_Play_Ally_Venomous_Quick',
  'Card_Play_Ally_Avenge',
  'Card_Play_Ally_Reborn',
  'Card_Play_Ally_Rally',
];

interface Drawn {
  inside: number;
  outside: number;
  effects: string[];
}
interface Counts {
  buffer: number;
  texture: number;
  program: number;
  particleBuffers: number;
  lostCalls: number;
}

let fx: FxPage;
const draw = (key: string, packs: string[]) =>
  fx.run<Drawn>('return fx.draw(args[0], args[1]);', [key, packs]);
const counts = () => fx.run<Counts>('return fx.counts();');

beforeAll(async () => {
  fx = await openFxPage();
  expect(await fx.run<string>('return fx.renderer();')).toMatch(/WebGL 2/);
}, 240_000);

afterAll(async () => {
  await fx?.close();
});

describe('effect renderer', { timeout: 60_000 }, () => {
  it("links a pack's programs while the pack loads, so that its first frame links none", async () => {
    const before = await counts();
    // Frozen draws with two shaders that nothing has used yet: the plane's and the glints'.
    await fx.run('return fx.draw(args[0], args[1], 0);', ['first', ['Card_Play_Ally_Frozen']]);
    const loaded = await counts();
    expect(loaded.program - before.program).toBe(2);
    expect(await draw('first', ['Card_Play_Ally_Frozen'])).toMatchObject({ outside: 0 });
    expect((await counts()).program).toBe(loaded.program);
  });

  it.each(PACKS)('%s draws inside its viewport only', async (pack) => {
    const drawn = await draw(pack, [pack]);
    expect(drawn.effects).toEqual([pack]);
    expect(drawn.inside).toBeGreaterThan(500);
    expect(drawn.outside).toBe(0);
  });

  it('draws nothing, not even the depth mask, for a scene without effects', async () => {
    expect(await draw('empty', [])).toEqual({ inside: 0, outside: 0, effects: [] });
  });

  it('a missing pack fails the scene request with its HTTP status', async () => {
    await expect(draw('missing', ['Card_Play_Ally_Nothing'])).rejects.toThrow(
      'нет пакета эффекта Card_Play_Ally_Nothing: HTTP 404',
    );
  });

  it('frees the particle buffers of a cleared scene and keeps the shared mesh buffers', async () => {
    // Reborn and the golden taunt both run one particle system.
    await draw('a', ['Card_Play_Ally_Reborn']);
    await draw('b', ['Card_Play_Ally_Taunt_Premium']);
    const before = await counts();
    expect(before.particleBuffers).toBeGreaterThanOrEqual(2);

    await fx.run('fx.clear("a");');
    const after = await counts();
    expect(before.buffer - after.buffer).toBe(2); // one vertex and one index buffer
    expect(after.particleBuffers).toBe(before.particleBuffers - 1);

    // Drawing the same pack again makes particle buffers anew but no further mesh buffers or textures.
    await draw('a', ['Card_Play_Ally_Reborn']);
    const again = await counts();
    expect(again.buffer).toBe(before.buffer);
    expect(again.texture).toBe(before.texture);
  });

  it('stops drawing once its context is lost and tells its owner', async () => {
    await fx.run('fx.loseRenderer();');
    // The browser reports the loss in a task of its own.
    for (let i = 0; i < 100 && (await counts()).lostCalls === 0; i += 1) {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    expect((await counts()).lostCalls).toBe(1);
    expect(await draw('a', ['Card_Play_Ally_Reborn'])).toMatchObject({ inside: 0, outside: 0 });
  });
});

const opponent: Opponent = {
  playerId: 3,
  heroes: ['TB_BaconShop_HERO_56'],
  board: {
    turn: 4,
    minions: [
      { cardId: 'BGS_039', attack: 3, health: 4, tier: 1, taunt: true, divineShield: true },
      {
        cardId: 'BGS_061',
        attack: 2,
        health: 2,
        tier: 1,
        deathrattle: true,
        poisonous: true,
        venomous: true,
      },
    ],
  },
  taverns: [{ tier: 1, turn: 1, triples: 0 }],
};

interface StripState {
  tiles: { card: string; live: boolean; layers: string[] }[];
  loading: boolean;
  canvas: boolean;
  available: boolean;
}

async function stripState(until: (state: StripState) => boolean): Promise<StripState> {
  let state = await fx.run<StripState>('return fx.stripState();');
  for (let i = 0; i < 200 && !until(state); i += 1) {
    await new Promise((resolve) => setTimeout(resolve, 50));
    state = await fx.run<StripState>('return fx.stripState();');
  }
  return state;
}

const allLive = (s: StripState) => s.tiles.length > 0 && s.tiles.every((t) => t.live);

describe('opponent strip in the web view', { timeout: 60_000 }, () => {
  it('hands the keyword layers to the effect scenes, and takes them back when the context is lost', async () => {
    await fx.run('fx.mountStrip(args[0], 6);', [opponent]);
    const live = await stripState(allLive);
    expect(live.tiles).toEqual([
      { card: 'BGS_039', live: true, layers: ['border.png', 'stats.png'] },
      { card: 'BGS_061', live: true, layers: ['border.png', 'stats.png'] },
    ]);
    expect(live).toMatchObject({ loading: false, available: true });
    expect(await fx.run<number>('return fx.stripFrame();')).toBeGreaterThan(1000);

    await fx.run('fx.loseStrip();');
    const lost = await stripState((s) => !s.available && s.tiles.every((t) => !t.live));
    expect(lost.tiles).toEqual([
      { card: 'BGS_039', live: false, layers: ['taunt.png', 'border.png', 'stats.png', 'divine-shield.png'] },
      {
        card: 'BGS_061',
        live: false,
        layers: ['border.png', 'deathrattle.png', 'poisonous.png', 'stats.png'],
      },
    ]);
    expect(lost.canvas).toBe(false);

    // Hovering the opponent again needs effects: a new renderer on a new canvas.
    await fx.run('fx.unmountStrip(); fx.mountStrip(args[0], 6);', [opponent]);
    const back = await stripState(allLive);
    expect(back.tiles.map((t) => t.live)).toEqual([true, true]);
    expect(back.available).toBe(true);
    expect(await fx.run<number>('return fx.stripFrame();')).toBeGreaterThan(1000);
  });

  it('gives the effect canvas the pixels of the strip as drawn, its zoom included', async () => {
    const perLayoutPixel: number[] = [];
    for (const zoom of [1, 0.5, 1.25]) {
      await fx.run('fx.unmountStrip(); fx.mountStrip(args[0], 6, [], args[1]);', [opponent, zoom]);
      await stripState(allLive);
      await fx.run('fx.fixQuality({ scale: 1, fps: 30 });');
      const layout = await fx.run<number>(
        'return document.querySelector("[data-test=fx-host]").getBoundingClientRect().width;',
      );
      const { width } = await fx.run<{ width: number }>('return fx.profileStrip();');
      perLayoutPixel.push(width / layout);
    }
    await fx.run('fx.fixQuality(null);');
    expect(perLayoutPixel[0]).toBeCloseTo(1, 2);
    expect(perLayoutPixel[1]).toBeCloseTo(0.5, 2);
    expect(perLayoutPixel[2]).toBeCloseTo(1.25, 2);
  });
});
