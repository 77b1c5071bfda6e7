// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import type { BgState } from '../../ui/game/bg/bg-types';
import { freshDocument, json } from '../../ui/service/testing';
import { liveState, setViewport } from './test-state';

const PACK = {
  version: 1,
  cards: [
    { id: 'M_BEAST', tribes: ['BEAST'] },
    { id: 'M_PINNED', tribes: ['BEAST'] },
    { id: 'M_CORE', tribes: [] },
    { id: 'M_PLAIN', tribes: ['MURLOC'] },
    { id: 'M_GOLD', normalId: 'M_PINNED', tribes: ['BEAST'] },
  ],
  heroes: [
    { id: 'H1', avgPlacement: 3.6, pickRate: 0.5 },
    { id: 'H2', avgPlacement: 4.3, pickRate: 0.2 },
    { id: 'H3', avgPlacement: 3.9, pickRate: 0.35 },
    { id: 'H4', avgPlacement: 4.6, pickRate: 0.1 },
  ],
  heroesDuo: [{ id: 'H1', avgPlacement: 2.45, pickRate: 0.5 }],
  trinkets: [
    { id: 'T1', avgPlacement: 3.7, pickRate: 0.4, kind: 'lesser' },
    { id: 'T2', avgPlacement: 4.2, pickRate: 0.3, kind: 'lesser' },
  ],
  comps: [{ id: 'beasts', art: 'ART_1', core: ['M_CORE'], addon: [] }],
};

interface Setup {
  state?: Partial<BgState>;
  pack?: 'ok' | 'failing' | 'pending';
  pins?: object;
  width?: number;
  height?: number;
}

async function mountMarks(setup: Setup = {}) {
  await freshDocument('ru', { fit_overlay: () => null }, (request) => {
    if (request.url.includes('/app/pack')) {
      if (setup.pack === 'failing') return json(500, { message: 'упало' });
      if (setup.pack === 'pending') return new Promise(() => {});
      return json(200, PACK);
    }
    if (request.url.includes('/app/flags')) return json(200, { disabled: [] });
    return json(404, {});
  });
  setViewport(setup.width ?? 1600, setup.height ?? 1000);
  if (setup.pins) localStorage.setItem('vantrel.pins', JSON.stringify(setup.pins));
  const { default: FrameMarks } = await import('./FrameMarks.vue');
  const wrapper = mount(FrameMarks, { props: { state: liveState(setup.state) } });
  await flushPromises();
  return wrapper;
}

const px = (value: string | undefined) => Number.parseFloat(value ?? 'NaN');

beforeAll(() => import('./FrameMarks.vue'), 30_000);

describe('hero marks', () => {
  it('sit just above the three offered heroes, tiered, with the best ringed', async () => {
    const wrapper = await mountMarks({ state: { offeredHeroes: ['H2', 'H1', 'NEW'] } });
    await vi.waitFor(() => expect(wrapper.findAll('[data-test="hero-mark"]')).toHaveLength(3));
    const marks = wrapper.findAll('[data-test="hero-mark"]');
    const boxes = marks.map((mark) => {
      const style = (mark.element as HTMLElement).style;
      return {
        centre: px(style.left) + px(style.width) / 2,
        width: px(style.width),
        bottom: px(style.bottom),
      };
    });
    // Centres at W/2 − 316.5, W/2 and W/2 + 316.5, 200 wide, the hero cards' tops 413 − 115.5 down.
    expect(boxes.map((box) => box.centre)).toEqual([483.5, 800, 1116.5]);
    expect(boxes.every((box) => box.width === 200 && Math.abs(box.bottom - (1000 - 297.5)) < 1e-9)).toBe(
      true,
    );
    const tier = (mark: (typeof marks)[number]) => {
      const badge = mark.find('[data-test="tier-badge"]');
      return badge.exists() ? (badge.attributes('data-tier') ?? '—') : null;
    };
    expect(marks.map(tier)).toEqual(['B', 'S', null]);
    expect(marks[0]!.find('[data-test="tier-badge"]').attributes('title')).toBe('Сила B');
    expect(marks.slice(0, 2).map((mark) => mark.find('[data-test="choice-placement"]').text())).toEqual([
      '4,30',
      '3,60',
    ]);
    expect(marks[1]!.find('[data-test="choice-placement"]').classes()).toContain('text-place-strong');
    expect(marks.map((mark) => mark.find('[data-test="choice-mark"]').classes('best'))).toEqual([
      false,
      true,
      false,
    ]);
    expect(marks[2]!.find('[data-test="choice-no-data"]').text()).toBe('нет данных');
    const bar = marks[1]!.find('[data-test="traffic-bar"]');
    expect(bar.attributes('title')).toBe('Как часто героя берут, когда предлагают');
    expect((bar.find('.cover').element as HTMLElement).style.width).toBe('50%');
    expect((wrapper.element as HTMLElement).style.fontSize).toBe('12px');
  });

  it('scale with the game window', async () => {
    const wrapper = await mountMarks({ state: { offeredHeroes: ['H1', 'H2'] }, width: 1024, height: 640 });
    await vi.waitFor(() => expect(wrapper.findAll('[data-test="hero-mark"]')).toHaveLength(2));
    const style = (wrapper.find('[data-test="hero-mark"]').element as HTMLElement).style;
    expect(px(style.left)).toBeCloseTo(512 - 0.5 * 0.3165 * 640 - 64, 6);
    expect(px(style.width)).toBeCloseTo(128, 6);
    expect((wrapper.element as HTMLElement).style.fontSize).toBe(`${12 * 0.64}px`);
  });

  it('use the Duos list and scale in Duos, where a hero missing from it has no data', async () => {
    const wrapper = await mountMarks({ state: { duo: true, offeredHeroes: ['H1', 'H2'] } });
    await vi.waitFor(() => expect(wrapper.findAll('[data-test="hero-mark"]')).toHaveLength(2));
    const placement = wrapper.find('[data-test="choice-placement"]');
    expect(placement.text()).toBe('2,45');
    expect(placement.classes()).toContain('text-place-mid');
    expect(wrapper.findAll('[data-test="choice-no-data"]')).toHaveLength(1);
  });

  it.each<[string, Setup]>([
    ['while the pack is loading', { pack: 'pending' }],
    ['when the pack failed to load', { pack: 'failing' }],
    ['outside the hero choice', { state: { phase: 'recruit' } }],
    ['while spectating', { state: { spectating: true } }],
  ])('are not drawn %s', async (_, setup) => {
    const wrapper = await mountMarks({ ...setup, state: { offeredHeroes: ['H1', 'H2'], ...setup.state } });
    await flushPromises();
    expect(wrapper.findAll('[data-test="hero-mark"]')).toHaveLength(0);
  });
});

describe('trinket marks', () => {
  it('fill the strip slots, coloured by the solo scale', async () => {
    const wrapper = await mountMarks({
      state: { phase: 'recruit', duo: true, offeredTrinkets: ['T1', 'T2'] },
    });
    await vi.waitFor(() => expect(wrapper.findAll('[data-test="trinket-mark"]')).toHaveLength(2));
    const style = (wrapper.findAll('[data-test="trinket-mark"]')[1]!.element as HTMLElement).style;
    expect([style.left, style.top, style.width, style.height]).toEqual(['805px', '200px', '505px', '90px']);
    const placement = wrapper.find('[data-test="choice-placement"]');
    expect(placement.classes()).toContain('text-place-mid');
    expect(wrapper.find('[data-test="traffic-bar"]').attributes('title')).toBe(
      'Как часто аксессуар берут, когда предлагают',
    );
  });
});

describe('shop badges', () => {
  const shop = ['M_PLAIN', 'M_PINNED', 'M_CORE', 'M_BEAST', 'M_GOLD'];

  it('mark pinned minions by card, comp and tribe near their upper right corner', async () => {
    const wrapper = await mountMarks({
      state: { phase: 'recruit', shopOnScreen: true, shop },
      pins: { tribes: ['BEAST'], comp: 'beasts', cards: ['M_PINNED'], excluded: [] },
    });
    await vi.waitFor(() => expect(wrapper.findAll('[data-test="shop-badge"]')).toHaveLength(4));
    const badges = wrapper.findAll('[data-test="shop-badge"]');
    // The card pin wins over the tribe pin; a golden copy counts as its normal card.
    expect(badges.map((badge) => badge.attributes('data-reason'))).toEqual(['card', 'comp', 'tribe', 'card']);
    expect(badges[0]!.find('svg.check').exists()).toBe(true);
    expect(badges[1]!.find('img').attributes('src')).toContain('/bg/assets/cards/ART_1.jpg');
    expect(badges[2]!.find('img').attributes('src')).toContain('/bg/assets/tribes/BEAST');
    // Slot 1 of 5 in the shop row at 1600×1000: 35 px wide, centred at 0.85 of the slot's width.
    const style = (badges[0]!.element as HTMLElement).style;
    const slotLeft = 800 + (1 - 2) * 128.6 - 53;
    expect(px(style.left) + 17.5).toBeCloseTo(slotLeft + 0.85 * 106, 6);
    expect(px(style.top) + 17.5).toBeCloseTo(374 - 69 + 0.15 * 138, 6);
    expect(style.width).toBe('35px');
  });

  it('mark nothing without pins or while the shop is off screen', async () => {
    const unpinned = await mountMarks({ state: { phase: 'recruit', shopOnScreen: true, shop } });
    expect(unpinned.findAll('[data-test="shop-badge"]')).toHaveLength(0);
    const hidden = await mountMarks({
      state: { phase: 'recruit', shopOnScreen: false, shop },
      pins: { tribes: ['BEAST'], comp: null, cards: [], excluded: [] },
    });
    expect(hidden.findAll('[data-test="shop-badge"]')).toHaveLength(0);
  });
});
