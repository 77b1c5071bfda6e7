// @vitest-environment happy-dom
// The opponent board strip without GL (static layers): what it shows for a hovered opponent, from hand
// made records and from a recorded game, and the rules it shows them by.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { flushPromises, mount } from '@vue/test-utils';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { FxScene } from '../../fx/player/scene';
import type { Opponent, SnapshotMinion } from '../../ui/game/bg/bg-types';
import { MatchTracker } from '../../ui/game/match-tracker';
import { RESOLUTION_WINDOW } from './effect-resolution';
import { MinionEffects, useMinionEffects } from './minion-effects';
import OppBoardStrip from './OppBoardStrip.vue';
import { effectList, formatStat, shownOpponent, tierCells, type CardStats } from './strip-model';

const TESTDATA = join(dirname(fileURLToPath(import.meta.url)), '../../../shared/testdata/powerlogs');

describe('strip rules', () => {
  it.each([
    [999, '999'],
    [1000, '1k'],
    [1500, '1,5k'],
    [1250, '1,2k'], // half to even
    [1350, '1,4k'],
    [9999, '10k'],
    [12_345, '12k'],
    [2_500_000, '2M'],
    [3_500_000, '4M'],
    [1_000_000_000, '1B'],
  ])('%i is written %s', (value, text) => {
    expect(formatStat(value)).toBe(text);
  });

  const minion = (flags: Partial<SnapshotMinion>): SnapshotMinion => ({
    cardId: 'X',
    attack: 1,
    health: 1,
    tier: 1,
    ...flags,
  });
  it.each([
    [{ taunt: true }, true, ['Card_Play_Ally_Taunt_Premium']],
    [
      { taunt: true, divineShield: true, reborn: true },
      false,
      ['Card_Play_Ally_Taunt', 'Card_Play_Ally_DivineShield', 'Card_Play_Ally_Reborn'],
    ],
    [{ poisonous: true, venomous: true, avenge: true }, false, ['Card_Play_Ally_Poisonous_Quick']],
    [{ venomous: true, avenge: true }, false, ['Card_Play_Ally_Venomous_Quick']],
    [
      { avenge: true, rally: true, frozen: true },
      false,
      ['Card_Play_Ally_Frozen', 'Card_Play_Ally_Avenge', 'Card_Play_Ally_Rally'],
    ],
    [
      { windfury: true, stealth: true, deathrattle: true },
      false,
      ['Card_Play_Ally_WindFury_Idle', 'Card_Play_Ally_Stealth', 'Card_Play_Ally_DeathRattle_Idle'],
    ],
  ])('effect list of %j (golden %s)', (flags, golden, list) => {
    expect(effectList(minion(flags), golden)).toEqual(list);
  });

  it('gives one cell per tier up to the larger of 6 and the highest reached', () => {
    expect(tierCells([{ tier: 1, turn: 1, triples: 0 }]).map((c) => c.reached)).toEqual([
      true,
      false,
      false,
      false,
      false,
      false,
    ]);
    expect(
      tierCells([
        { tier: 1, turn: 1, triples: 0 },
        { tier: 7, turn: 12, triples: 1 },
      ]),
    ).toHaveLength(7);
  });

  it('shows the first opponent that has had the hovered hero', () => {
    const a = { playerId: 1, heroes: ['H1', 'H2'], board: null, taverns: [] };
    const b = { playerId: 2, heroes: ['H2'], board: null, taverns: [] };
    expect(shownOpponent([a, b], 'H2')).toBe(a);
    expect(shownOpponent([a, b], 'H3')).toBeNull();
    expect(shownOpponent([a, b], null)).toBeNull();
  });
});

const warnings: string[] = [];

// Card art by card id, whatever the service's address.
vi.mock('../../ui/service/endpoints', async (original) => ({
  ...(await original<typeof import('../../ui/service/endpoints')>()),
  cardArtUrl: (cardId: string) => `art:${cardId}`,
}));

/** Effects on a machine without WebGL2 (happy-dom's canvas has no context): the camera loads. */
function noWebGl(): MinionEffects {
  return new MinionEffects({
    fetchCamera: async () => ({ k: 100, x0: 0, z1: 0, px0: 152, py0: 164, cardY: 0.05, occluders: [] }),
    createPlayer: () => {
      throw new Error('a renderer without a context');
    },
    warn: (text) => warnings.push(text),
  });
}

afterEach(() => {
  useMinionEffects(null);
  warnings.length = 0;
});

async function showStrip(opponent: Opponent, currentTurn: number, cards = new Map<string, CardStats>()) {
  useMinionEffects(noWebGl());
  const wrapper = mount(OppBoardStrip, { props: { opponent, currentTurn, cards } });
  await flushPromises();
  return wrapper;
}

const tiles = (wrapper: Awaited<ReturnType<typeof showStrip>>) =>
  wrapper.findAll('[data-test="minion-tile"]').map((tile) => ({
    card: tile.attributes('data-card'),
    stats: `${tile.get('[data-test="attack"]').text()}/${tile.get('[data-test="health"]').text()}`,
    layers: tile.findAll('[data-layer]').map((l) => l.attributes('data-layer')),
  }));

describe('opponent strip', () => {
  it.each([
    [null, 'Ещё не встречались'],
    [{ turn: 3, minions: [] }, 'На столе не было существ'],
  ])('board %j reads "%s", and the tavern grid still shows', async (board, text) => {
    const wrapper = await showStrip(
      { playerId: 2, heroes: ['H'], board, taverns: [{ tier: 1, turn: 1, triples: 0 }] },
      5,
    );
    expect(wrapper.get('[data-test="board-note"]').text()).toBe(text);
    expect(wrapper.findAll('[data-test="tier-cell"]')).toHaveLength(6);
    expect(wrapper.findAll('.cell.reached')).toHaveLength(1);
  });

  it('draws a golden minion with the premium layers, and only the poisonous mark of a venomous one', async () => {
    const cards = new Map<string, CardStats>([
      ['BGS_039_G', { attack: 4, health: 8, normalId: 'BGS_039' }],
      ['BGS_061', { attack: 2, health: 1 }],
    ]);
    const wrapper = await showStrip(
      {
        playerId: 2,
        heroes: ['H'],
        board: {
          turn: 5,
          minions: [
            { cardId: 'BGS_039_G', attack: 6, health: 8, tier: 1, taunt: true },
            { cardId: 'BGS_061', attack: 2, health: 1500, tier: 1, poisonous: true, venomous: true },
            { cardId: 'UNKNOWN', attack: 9, health: 9, tier: 1 },
          ],
        },
        taverns: [{ tier: 1, turn: 1, triples: 0 }],
      },
      5,
      cards,
    );
    expect(tiles(wrapper)).toEqual([
      { card: 'BGS_039_G', stats: '6/8', layers: ['taunt_premium.png', 'border_premium.png', 'stats.png'] },
      { card: 'BGS_061', stats: '2/1,5k', layers: ['border.png', 'poisonous.png', 'stats.png'] },
      { card: 'UNKNOWN', stats: '9/9', layers: ['border.png', 'stats.png'] },
    ]);
    // The portrait (the normal card's art for a golden minion) lies over the taunt and under the frame.
    const stacks = wrapper
      .findAll('[data-test="minion-tile"]')
      .map((tile) =>
        tile.findAll('.square > img').map((img) => img.attributes('data-layer') ?? img.attributes('src')),
      );
    expect(stacks).toEqual([
      ['taunt_premium.png', 'art:BGS_039', 'border_premium.png', 'stats.png'],
      ['art:BGS_061', 'border.png', 'poisonous.png', 'stats.png'],
      ['art:UNKNOWN', 'border.png', 'stats.png'],
    ]);
    // Buffed above the card's base attack; a card missing from the table is never buffed.
    const attacks = wrapper.findAll('[data-test="attack"]').map((a) => a.classes('buffed'));
    expect(attacks).toEqual([true, false, false]);
    expect(wrapper.get('[data-test="turns-ago"]').text()).toBe('только что');
    // No WebGL2: static layers from the first hover and one warning for the whole board.
    expect(warnings).toEqual([
      'эффекты существ: WebGL2 недоступен — до перезапуска программы показываю статичные слои',
    ]);
    expect(wrapper.find('[data-test="board-loading"]').exists()).toBe(false);
  });
});

describe('effect drawing loop', () => {
  it('draws at most 30 frames a second, and stops drawing once no tile is left and the canvas is clear', async () => {
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue({} as RenderingContext);
    const drawn: number[] = [];
    const effects = new MinionEffects({
      fetchCamera: async () => ({ k: 100, x0: 0, z1: 0, px0: 152, py0: 164, cardY: 0.05, occluders: [] }),
      createPlayer: () => ({
        createScene: () => ({}) as FxScene,
        render: (_seconds, viewports) => drawn.push(viewports.length),
      }),
      warn: (text) => warnings.push(text),
    });
    const player = (await effects.getPlayer())!;
    const host = document.createElement('div');
    const box = document.createElement('div');
    host.append(box);
    const area = { left: 0, top: 0, width: 740, height: 174 } as DOMRect;
    host.getBoundingClientRect = () => area;
    box.getBoundingClientRect = () => ({ left: 10, top: 5, width: 129, height: 150 }) as DOMRect;

    const steps = (times: number[]) => times.map((now) => effects.frame(now, host));
    const unregister = effects.register(effects.scene(player, 'a'), box);
    expect(steps([1000, 1010, 1030, 1060])).toEqual([true, false, true, true]); // 30 a second
    unregister();
    // One frame clears what the tile left; after that the loop draws nothing until a tile comes back.
    expect(steps([1090, 1120, 1150])).toEqual([true, false, false]);
    effects.register(effects.scene(player, 'a'), box);
    expect(steps([1180])).toEqual([true]);
    expect(drawn).toEqual([1, 1, 1, 0, 1]);
    expect(warnings).toEqual([]);
    vi.restoreAllMocks();
  });

  describe('effect quality under load', () => {
    /**
     * A strip with one tile under a 60 Hz display, whose GL work on each measured frame takes what the
     * current `cost` answers for the measured frame's running number and the canvas's share of full size.
     */
    async function loadedStrip() {
      vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue({} as RenderingContext);
      let clock = 0;
      let measured = 0;
      const strip = { cost: (_measured: number, _scale: number) => 0 };
      let scale = 1;
      const effects = new MinionEffects({
        fetchCamera: async () => ({ k: 100, x0: 0, z1: 0, px0: 152, py0: 164, cardY: 0.05, occluders: [] }),
        // The drawing call returns at once; the GL's own work shows only when the frame is waited for.
        createPlayer: () => ({
          createScene: () => ({}) as FxScene,
          render: () => void (clock += 1),
          finish: () => void (clock += strip.cost(measured++, scale)),
        }),
        warn: (text) => warnings.push(text),
        now: () => clock,
      });
      const player = (await effects.getPlayer())!;
      const host = document.createElement('div');
      const box = document.createElement('div');
      host.append(box);
      host.getBoundingClientRect = () => ({ left: 0, top: 0, width: 740, height: 174 }) as DOMRect;
      box.getBoundingClientRect = () => ({ left: 10, top: 5, width: 129, height: 150 }) as DOMRect;
      effects.register(effects.scene(player, 'a'), box);
      let now = 1000;
      /** Runs the display for `seconds`; answers the canvas width then and the frames drawn in the last second. */
      const run = (seconds: number, cost: (measured: number, scale: number) => number) => {
        strip.cost = cost;
        let drawn = 0;
        for (let i = 0; i < seconds * 60; i += 1) {
          scale = effects.canvas!.width / 740;
          const frame = effects.frame((now += 1000 / 60), host);
          if (frame && i >= (seconds - 1) * 60) drawn += 1;
        }
        return { width: effects.canvas!.width, fps: drawn };
      };
      return run;
    }
    afterEach(() => vi.restoreAllMocks());

    // The drawing call itself adds 1 ms to each measured frame.
    it.each([
      ['cheap frames', 0.5, 0.2, { width: 740, fps: 30 }],
      ['frames just under the share of a second', 1.5, 0.5, { width: 740, fps: 30 }],
      ['frames a half canvas makes cheap enough', 10, 1.5, { width: 370, fps: 30 }],
      ['frames that fit at 20 a second', 10, 2.5, { width: 370, fps: 20 }],
      ['frames that fit only at 15 a second', 20, 4, { width: 370, fps: 15 }],
    ])('%s (%f ms, half canvas %f ms) settle at %o', async (_name, full, half, settled) => {
      const run = await loadedStrip();
      expect(run(12, (_m, scale) => (scale === 1 ? full : half))).toEqual(settled);
    });

    it('steps down only on a majority of slow frames, and never back up', async () => {
      const run = await loadedStrip();
      expect(run(8, (m) => (m % RESOLUTION_WINDOW < RESOLUTION_WINDOW / 2 ? 30 : 0.2))).toEqual({
        width: 740,
        fps: 30,
      });
      expect(run(12, () => 30)).toEqual({ width: 370, fps: 15 });
      expect(run(12, () => 1)).toEqual({ width: 370, fps: 15 });
    });
  });
});

/** The tracker after the first `lines` lines of a recorded game. */
function trackerAfter(file: string, lines = Infinity): MatchTracker {
  const tracker = new MatchTracker();
  const all = readFileSync(join(TESTDATA, file), 'utf8').split('\n');
  for (const raw of all.slice(0, lines)) tracker.feed(raw.endsWith('\r') ? raw.slice(0, -1) : raw);
  return tracker;
}
const stateAfter = (file: string, lines = Infinity) => trackerAfter(file, lines).bg.state();

describe('opponent strip over a recorded game', () => {
  it('draws the warband of a real combat snapshot as it was', async () => {
    // battlegrounds_2022: on game turn 14 (line 26672, the user's 7th turn) the user fights
    // TB_BaconShop_HERO_02, whose warband is created in play on lines 26699-27861 and first attacks on
    // line 28674: 4245 BG20_102 11/9, 4254 BG23_000 5/5, 4259 BG20_203 5/5, 4263 BG21_037 3/5,
    // 4266 BG20_303 8/8, 4272 BGS_060 3/6. (These rebuilt records never log the tag that makes the
    // tracker keep an opponent's board, so the strip is handed that combat's snapshot here.)
    const tracker = trackerAfter('battlegrounds_2022.power.log', 28_674);
    const state = tracker.bg.state();
    const snapshot = tracker.bg.combat.record!.snapshot!;
    const hovered = shownOpponent(state.opponents, 'TB_BaconShop_HERO_02')!;
    const opponent = { ...hovered, board: { turn: 7, minions: [...snapshot.opponent.minions] } };
    const wrapper = await showStrip(opponent, 8);
    expect(tiles(wrapper).map((t) => `${t.card} ${t.stats}`)).toEqual([
      'BG20_102 11/9',
      'BG23_000 5/5',
      'BG20_203 5/5',
      'BG21_037 3/5',
      'BG20_303 8/8',
      'BGS_060 3/6',
    ]);
    expect(wrapper.get('[data-test="turns-ago"]').text()).toBe('1 ход назад');
  });

  it('shows the tiers the hovered opponent reached, with turns and triples', async () => {
    // Player 2 (TB_BaconShop_HERO_62, hero entity 101): PLAYER_TECH_LEVEL and triples read from the
    // log by hand for the whole game (see ui/game/bg/bg-real-logs.test.ts).
    const state = stateAfter('battlegrounds_2022.power.log');
    const opponent = shownOpponent(state.opponents, 'TB_BaconShop_HERO_62')!;
    const wrapper = await showStrip(opponent, state.turn);
    const cells = wrapper.findAll('[data-test="tier-cell"]').map((cell) => ({
      tier: Number(cell.attributes('data-tier')),
      turn: cell.find('[data-test="tier-turn"]').exists() ? cell.get('[data-test="tier-turn"]').text() : null,
      triples: cell.find('[data-test="triples"]').exists() ? cell.get('[data-test="triples"]').text() : null,
    }));
    expect(cells).toEqual([
      { tier: 1, turn: 'Ход 1', triples: '0' },
      { tier: 2, turn: 'Ход 4', triples: '0' },
      { tier: 3, turn: 'Ход 5', triples: '1' },
      { tier: 4, turn: 'Ход 6', triples: '2' },
      { tier: 5, turn: 'Ход 8', triples: '3' },
      { tier: 6, turn: null, triples: null },
    ]);
  });
});
