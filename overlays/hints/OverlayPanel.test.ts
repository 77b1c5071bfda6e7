// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { defineComponent, h, shallowRef } from 'vue';
import type { BgState } from '../../ui/game/bg/bg-types';
import { freshDocument, json, type HttpHandler } from '../../ui/service/testing';

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  document.body.innerHTML = '';
});

const minion = (id: string, name: string, tier: number, tribes: string[]) => ({
  id,
  name,
  type: 'MINION',
  tier,
  tribes,
  inPool: true,
});

const PACK = {
  version: 1,
  updatedAt: '2025-11-20T06:00:00Z',
  races: { '14': 'MURLOC', '20': 'BEAST', '23': 'PIRATE', '24': 'DRAGON' },
  cards: [
    minion('P1', 'Юнга', 1, ['PIRATE']),
    minion('P2', 'Капитан', 2, ['PIRATE']),
    minion('D1', 'Дракончик', 1, ['DRAGON']),
    minion('TWO', 'Морской зверь', 2, ['BEAST', 'MURLOC']),
    minion('N1', 'Одиночка', 3, []),
    { id: 'HERO_A', name: 'Герой А', type: 'HERO' },
  ],
  heroes: [{ id: 'HERO_A', comps: [{ id: 'dragons', avgPlacement: 3.2, games: 120 }] }],
  comps: [
    {
      id: 'pirates',
      name: 'Пираты',
      art: 'P2',
      tribes: ['PIRATE'],
      core: ['P2', 'P1'],
      addon: ['P1', 'N1'],
      avgPlacement: 3.9,
      games: 5000,
      lowSample: false,
    },
    {
      id: 'dragons',
      name: 'Драконы',
      art: 'D1',
      tribes: ['DRAGON'],
      core: ['D1'],
      addon: [],
      avgPlacement: 4.1,
      games: 9000,
      lowSample: false,
    },
    {
      id: 'beasts',
      name: 'Звери',
      tribes: ['BEAST', 'PIRATE'],
      core: ['TWO'],
      addon: [],
      avgPlacement: 3.5,
      games: 3000,
      lowSample: false,
    },
    {
      id: 'lucky',
      name: 'Везунчики',
      tribes: ['PIRATE'],
      core: ['P1'],
      addon: [],
      avgPlacement: 2.0,
      games: 50,
      lowSample: true,
    },
  ],
};

const matchState = (change: Partial<BgState> = {}): BgState =>
  ({
    active: true,
    duo: false,
    vsAi: false,
    spectating: false,
    phase: 'recruit',
    hero: 'HERO_A',
    heroBase: 'HERO_A',
    lobbyTribes: [],
    ...change,
  }) as BgState;

const packAnswer: HttpHandler = (request) =>
  new URL(request.url).pathname.endsWith('/app/pack') ? json(200, PACK) : json(404, { message: 'нет' });

async function panel(
  options: {
    state?: BgState | null;
    lobby?: string[];
    http?: HttpHandler;
    storage?: Record<string, string>;
    observeSizes?: boolean;
  } = {},
) {
  const fits: Record<string, unknown>[] = [];
  const doc = await freshDocument(
    'ru',
    {
      fit_overlay: (args) => void fits.push(args),
      'window:outerPosition': () => ({ x: 1500, y: 96 }),
      'window:scaleFactor': () => 1,
    },
    options.http ?? packAnswer,
  );
  for (const [key, value] of Object.entries(options.storage ?? {})) localStorage.setItem(key, value);
  resizeCallbacks.length = 0;
  if (options.observeSizes) vi.stubGlobal('ResizeObserver', RecordingResizeObserver);
  const { provideHints } = await import('./hints-context');
  const { default: OverlayPanel } = await import('./OverlayPanel.vue');
  const state = shallowRef<BgState | null>(options.state === undefined ? matchState() : options.state);
  const lobby = shallowRef(options.lobby ?? ['PIRATE', 'DRAGON', 'MURLOC']);
  const host = defineComponent({
    setup() {
      provideHints(
        () => state.value,
        () => lobby.value,
      );
      return () => h(OverlayPanel, { shown: true }, { notice: () => h('p', { class: 'notice' }, 'notice') });
    },
  });
  const wrapper = mount(host, { attachTo: document.body });
  await flushPromises();
  const storedPins = () =>
    JSON.parse(localStorage.getItem('vantrel.pins') ?? 'null') as Record<string, unknown>;
  return { wrapper, state, lobby, fits, doc, storedPins };
}

const resizeCallbacks: (() => void)[] = [];
class RecordingResizeObserver {
  constructor(private readonly changed: () => void) {}
  observe() {
    resizeCallbacks.push(this.changed);
  }
  disconnect() {}
}

type Wrapper = Awaited<ReturnType<typeof panel>>['wrapper'];
const entries = (wrapper: Wrapper, within = '') =>
  wrapper.findAll(`${within} [data-test="comp-entry"]`).map((entry) => entry.attributes('data-comp'));
const openSection = async (wrapper: Wrapper, key: string) =>
  wrapper.find(`[data-section="${key}"] [data-test="section-toggle"]`).trigger('click');

// Each test loads the panel's modules afresh, which takes a while the first time.
describe('hints panel states', { timeout: 30_000 }, () => {
  it('while the pack loads: no comps, the loading line, and the notice slot', async () => {
    const { wrapper } = await panel({ http: () => new Promise(() => {}) });
    expect(wrapper.find('.notice').exists()).toBe(true);
    expect(entries(wrapper)).toEqual([]);
    expect(wrapper.find('[data-test="pack-status"]').text()).toBe('Загружаем статистику…');
  });

  it('with a failing service: no comps and the failure in the status line', async () => {
    const { wrapper } = await panel({ http: () => json(500, { message: 'упало' }) });
    await vi.waitFor(() =>
      expect(wrapper.find('[data-test="pack-status"]').text()).toBe(
        'Статистика не загрузилась: сервер ответил ошибкой',
      ),
    );
    expect(entries(wrapper)).toEqual([]);
  });

  it('with the pack: comps for the hero first, popular comps by games, the update line', async () => {
    const { wrapper } = await panel();
    expect(wrapper.find('[data-test="match-advice"] .section-title').text()).toBe(
      'Сборки под героя · Герой А',
    );
    expect(entries(wrapper, '[data-test="lobby-comps"]')).toEqual(['dragons', 'pirates']);
    expect(wrapper.find('[data-comp="dragons"] [data-test="comp-note"]').text()).toBe(
      'с твоим героем, 120 игр · в среднем 4,10',
    );
    expect(wrapper.find('[data-comp="dragons"] [data-test="comp-place"]').classes()).toContain(
      'text-place-strong',
    );
    expect(entries(wrapper, '[data-test="popular-comps"]')).toEqual(['dragons', 'beasts', 'pirates']);
    expect(
      wrapper.find('[data-test="popular-comps"] [data-comp="beasts"] [data-test="comp-note"]').text(),
    ).toBe('3,0 тыс. игр');
    expect(wrapper.find('[data-test="pack-status"]').text()).toMatch(/^База обновлена 20 ноября/);
  });

  it('with an empty pack: the lobby chips but no comps', async () => {
    const { wrapper } = await panel({ http: () => json(200, { version: 2, cards: [], comps: [] }) });
    expect(wrapper.findAll('[data-test="lobby-comps"] [data-test="tribe-chip"]')).toHaveLength(3);
    expect(entries(wrapper)).toEqual([]);
  });

  it('hides the lobby comps during hero selection and names the lobby until the pack names the hero', async () => {
    const { wrapper, state } = await panel({
      state: matchState({ phase: 'hero-select', hero: null, heroBase: null }),
    });
    expect(wrapper.find('[data-test="match-advice"]').exists()).toBe(false);
    expect(wrapper.find('[data-test="popular-comps"]').exists()).toBe(true);
    state.value = matchState({ hero: null, heroBase: null });
    await flushPromises();
    expect(wrapper.find('[data-test="match-advice"] .section-title').text()).toBe('Сборки лобби');
    // a hero the pack does not name keeps the lobby title, never its card id; a skin goes by its base
    const titled = async (hero: string, heroBase: string) => {
      state.value = matchState({ hero, heroBase });
      await flushPromises();
      const advice = wrapper.find('[data-test="match-advice"]');
      return [advice.find('.section-title').text(), advice.find('.hero-portrait').exists()];
    };
    expect(await titled('TB_BaconShop_HERO_99', 'TB_BaconShop_HERO_99')).toEqual(['Сборки лобби', false]);
    expect(await titled('HERO_A_SKIN', 'HERO_A')).toEqual(['Сборки под героя · Герой А', true]);
    state.value = matchState({ phase: 'over' });
    await flushPromises();
    expect(wrapper.find('[data-test="pack-status"]').exists()).toBe(false);
  });

  it('shows damaged pins as an error at the top', async () => {
    const { wrapper } = await panel({ storage: { 'vantrel.pins': '[1]' } });
    expect(wrapper.find('[data-test="pins-error"]').text()).toBe(
      'Закрепления не прочитались — начаты заново',
    );
  });

  it('opens the settings in place and leaves them by the back button or by collapsing', async () => {
    const { wrapper } = await panel();
    await wrapper.find('[data-test="settings-open"]').trigger('click');
    expect(wrapper.find('.panel-title').text()).toBe('Настройки');
    expect(wrapper.find('[data-test="panel-settings"]').exists()).toBe(true);
    expect(wrapper.find('[data-test="pack-status"]').exists()).toBe(false);
    expect(wrapper.find('[data-test="settings-back"]').attributes('title')).toBe('Назад к подсказкам');
    await wrapper.find('[data-test="settings-back"]').trigger('click');
    expect(wrapper.find('.panel-title').text()).toBe('Vantrel');
    await wrapper.find('[data-test="settings-open"]').trigger('click');
    await wrapper.find('[data-test="panel-collapse"]').trigger('click');
    expect(wrapper.find('[data-test="panel-settings"]').exists()).toBe(false);
  });

  it('collapses to the strip and back, keeping the right edge and remembering the choice', async () => {
    vi.useFakeTimers();
    const { wrapper, fits } = await panel({ observeSizes: true });
    // The browser reports the box's new size after each step.
    const resized = () => resizeCallbacks.forEach((changed) => changed());
    const width = () => (wrapper.find('.fit-content').element as HTMLElement).style.width;
    const body = () => (wrapper.find('[data-test="panel-body"]').element as HTMLElement).style.display;
    expect(width()).toBe('380px');
    await wrapper.find('[data-test="panel-collapse"]').trigger('click');
    expect(body()).toBe('none');
    expect(localStorage.getItem('vantrel.panel.collapsed')).toBe('1');
    expect(wrapper.find('[data-test="settings-open"]').exists()).toBe(false);
    expect(width()).toBe('380px');
    await vi.advanceTimersByTimeAsync(200);
    expect(width()).toBe('104px');
    resized();
    expect(fits.at(-1)).toEqual({ width: 104, height: 0 });
    expect(wrapper.find('[data-test="panel-collapse"]').attributes('title')).toBe('Развернуть');

    await wrapper.find('[data-test="panel-collapse"]').trigger('click');
    expect(width()).toBe('380px');
    expect(body()).toBe('none');
    await vi.advanceTimersByTimeAsync(200);
    expect(body()).toBe('');
    resized();
    expect(fits.at(-1)).toEqual({ width: 380, height: 0 });
    expect(localStorage.getItem('vantrel.panel.collapsed')).toBe('0');
    // The panel box never asks to keep the left edge, so the window's right edge stays put.
    expect(fits.length).toBeGreaterThan(0);
    expect(fits.every((args) => args.left === undefined)).toBe(true);
  });
});

describe('hints panel behaviour', { timeout: 30_000 }, () => {
  it('with 3 of 5 lobby types counts them, notes the partial lobby, and lists only fitting comps', async () => {
    const { wrapper } = await panel({ lobby: ['PIRATE', 'DRAGON', 'MURLOC'] });
    expect(wrapper.find('[data-test="tribes-count"]').text()).toBe('3 из 5');
    expect(wrapper.find('[data-test="tribes-partial"]').text()).toBe(
      'Пока видны не все типы лобби — список уточнится после обновлений таверны.',
    );
    expect(entries(wrapper, '[data-test="lobby-comps"]')).not.toContain('beasts');
  });

  it('pins a lobby type from its chip', async () => {
    const { wrapper, storedPins } = await panel();
    const chip = wrapper.find('[data-test="lobby-comps"] [data-tribe="MURLOC"]');
    expect(chip.attributes('title')).toBe('Закрепить: подсвечивать в таверне');
    await chip.trigger('click');
    expect(storedPins().tribes).toEqual(['MURLOC']);
    expect(chip.attributes('title')).toBe('Открепить тип');
  });

  it('replaces the pinned comp with another and clears it from its own pin', async () => {
    const { wrapper, storedPins } = await panel();
    const pin = (comp: string) =>
      wrapper.find(`[data-test="lobby-comps"] [data-comp="${comp}"] [data-test="comp-pin"]`);
    await pin('pirates').trigger('click');
    expect(storedPins().comp).toBe('pirates');
    expect(wrapper.find('[data-test="pinned-comp"]').exists()).toBe(true);
    await pin('dragons').trigger('click');
    expect(storedPins().comp).toBe('dragons');
    expect(pin('dragons').attributes('title')).toBe('Открепить сборку');
    await pin('dragons').trigger('click');
    expect(storedPins().comp).toBeNull();
    expect(wrapper.find('[data-test="pinned-comp"]').exists()).toBe(false);
  });

  it('excludes a core card of the pinned comp, and a pinned tribe does not bring its mark back', async () => {
    const { wrapper, storedPins } = await panel({
      storage: {
        'vantrel.pins': JSON.stringify({ tribes: ['PIRATE'], comp: 'pirates', cards: [], excluded: [] }),
      },
    });
    const pinned = wrapper.find('[data-test="pinned-comp"]');
    await pinned.find('[data-test="comp-open"]').trigger('click');
    expect(pinned.findAll('[data-test="comp-card"]').map((card) => card.attributes('data-card'))).toEqual([
      'P2',
      'P1',
      'N1',
    ]);
    const core = () => pinned.find('[data-card="P2"]');
    expect(core().classes()).toContain('marked');
    expect(core().attributes('title')).toBe('Не подсвечивать: Капитан');
    await core().trigger('click');
    expect(storedPins().excluded).toEqual(['P2']);
    expect(core().classes()).toEqual(expect.arrayContaining(['excluded']));
    expect(core().classes()).not.toContain('marked');
    expect(core().attributes('title')).toBe('Подсвечивать: Капитан');
  });

  it('finds a minion of two types once, pins it, and says when nothing matches', async () => {
    const { wrapper, storedPins } = await panel();
    await openSection(wrapper, 'minions');
    const search = wrapper.find('[data-test="minion-search"]');
    await search.setValue('МОРСКОЙ ');
    expect(wrapper.findAll('[data-test="minion-row"]').map((row) => row.attributes('data-card'))).toEqual([
      'TWO',
    ]);
    await wrapper.find('[data-card="TWO"] [data-test="minion-pin"]').trigger('click');
    expect(storedPins().cards).toEqual(['TWO']);
    expect(wrapper.find('[data-test="minion-row"]').classes()).toContain('pinned');
    await search.setValue('нет такого');
    expect(wrapper.find('[data-test="minions-nothing"]').text()).toBe('Ничего не нашлось.');
  });

  it('browses minions by lobby type and pins the chosen type', async () => {
    const { wrapper, storedPins } = await panel();
    const tiles = wrapper.findAll('[data-test="minion-browser"] [data-test="tribe-tile"]');
    expect(tiles.map((tile) => tile.attributes('data-tribe'))).toEqual([
      'DRAGON',
      'MURLOC',
      'PIRATE',
      'NEUTRAL',
    ]);
    await tiles[2]!.trigger('click');
    expect(wrapper.findAll('[data-test="minion-row"]').map((row) => row.attributes('data-card'))).toEqual([
      'P1',
      'P2',
    ]);
    await wrapper.find('[data-test="tribe-pin"]').trigger('click');
    expect(storedPins().tribes).toEqual(['PIRATE']);
    expect(
      wrapper.find('[data-test="minion-browser"] [data-tribe="PIRATE"] [data-test="tile-pin"]').exists(),
    ).toBe(true);
  });

  it('remembers each section per key', async () => {
    const first = await panel();
    expect(first.wrapper.find('[data-section="all-comps"]').classes()).not.toContain('open');
    await openSection(first.wrapper, 'all-comps');
    await openSection(first.wrapper, 'popular');
    expect(localStorage.getItem('vantrel.section.all-comps')).toBe('1');
    expect(localStorage.getItem('vantrel.section.popular')).toBe('0');
    const stored = { 'vantrel.section.all-comps': '1', 'vantrel.section.popular': '0' };
    const again = await panel({ storage: stored });
    expect(again.wrapper.find('[data-section="all-comps"]').classes()).toContain('open');
    expect(again.wrapper.find('[data-section="popular"]').classes()).not.toContain('open');
  });
});
