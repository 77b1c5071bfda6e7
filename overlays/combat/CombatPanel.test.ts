// @vitest-environment happy-dom
import { enableAutoUnmount, flushPromises, mount } from '@vue/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { shallowRef } from 'vue';
import { FeedView } from '../../ui/game/feed/power-log-feed';
import type { BgState } from '../../ui/game/bg/bg-types';
import type { StatisticsPack } from '../../ui/service/service-data';
import { minion, side, snapshot, TEST_CARDS } from '../sim/test-boards';
import type { CombatSnapshot } from '../../ui/game/bg/combat-snapshot';
import { LoopbackWorker } from './loopback-worker';
import type { OddsWorker } from './odds-runner';

const feed = new FeedView();
const pack = shallowRef<StatisticsPack | null>(null);
let spawn: () => OddsWorker = () => new LoopbackWorker();

vi.mock('../../ui/game/feed/overlay-feed', () => ({ overlayFeed: () => feed }));
vi.mock('../../ui/service/service-data', async (original) => ({
  ...(await original<typeof import('../../ui/service/service-data')>()),
  statisticsPack: () => ({
    pack,
    cards: shallowRef(new Map()),
    error: shallowRef(''),
    refresh: async () => {},
  }),
}));
vi.mock('./odds-runner', async (original) => {
  const real = await original<typeof import('./odds-runner')>();
  class OddsRunner extends real.OddsRunner {
    constructor() {
      super(() => spawn());
    }
  }
  return { ...real, OddsRunner };
});

const won = snapshot(
  side([minion('TOKEN', 9, 9, { deathrattle: true })]),
  side([minion('TOKEN', 1, 1)], { health: 2 }),
);
const broken = { ...won, me: undefined } as unknown as CombatSnapshot;

function bgState(combat: CombatSnapshot | null): BgState {
  return { active: true, spectating: false, phase: 'combat', combat, turn: 10 } as BgState;
}

/** A fresh overlay document of the combat window over a game that has the focus or not. */
async function mountPanel(focused = true) {
  vi.resetModules();
  const { installBridgeDouble } = await import('../../ui/bridge/double');
  (await import('../../ui/i18n')).setLanguage('ru');
  const double = installBridgeDouble('combat', {
    fit_overlay: () => null,
    game_window: () => ({ x: 0, y: 0, width: 1600, height: 900, focused, minimized: false }),
    store_read: () => null,
    app_log: () => null,
  });
  const { default: CombatPanel } = await import('./CombatPanel.vue');
  const panel = mount(CombatPanel);
  await vi.waitFor(() => expect(double.argsOf('game_window').length).toBeGreaterThan(0));
  await flushPromises();
  return panel;
}

const text = (panel: Awaited<ReturnType<typeof mountPanel>>) =>
  panel.find('[data-test="combat-odds"]').text();

beforeEach(() => {
  spawn = () => new LoopbackWorker();
  pack.value = { version: 1, cards: TEST_CARDS.map((card) => ({ ...card })) };
  feed.state.value = bgState(won);
});

afterEach(() => vi.restoreAllMocks());
enableAutoUnmount(afterEach);
// each case loads the overlay document's modules afresh
vi.setConfig({ testTimeout: 20_000 });

describe('the combat window', () => {
  it('shows the odds of the combat, marked approximate with the note on the effects not counted', async () => {
    const panel = await mountPanel();
    expect(panel.find('[data-test="fit-box"]').exists()).toBe(true);
    await vi.waitFor(() => expect(panel.find('[data-test="odds-row"]').exists()).toBe(true));
    expect(panel.find('[data-test="odds-win"]').text()).toBe('100%');
    expect(panel.find('[data-test="odds-lethal-win"]').text()).toBe('100%');
    expect(panel.find('[data-test="odds-loss"]').text()).toBe('0%');
    expect(panel.findAll('.approx')).toHaveLength(3);
    expect(panel.find('[data-test="odds-unknown"]').text()).toBe('Эффекты существ (1) не учтены');
  });

  it('counts while the card table has not loaded, then computes once it comes', async () => {
    pack.value = null;
    const workers: LoopbackWorker[] = [];
    spawn = () => {
      const worker = new LoopbackWorker();
      workers.push(worker);
      return worker;
    };
    const panel = await mountPanel();
    await flushPromises();
    expect(text(panel)).toBe('Считаем бой...');
    expect(workers).toHaveLength(0);
    pack.value = { version: 1, cards: TEST_CARDS.map((card) => ({ ...card })) };
    await vi.waitFor(() => expect(panel.find('[data-test="odds-win"]').text()).toBe('100%'));
    expect(workers[0]!.received).toHaveLength(1);
  });

  it('counts while the worker runs, and a new combat ends the run still going', async () => {
    const workers: LoopbackWorker[] = [];
    spawn = () => {
      const worker = new LoopbackWorker();
      worker.postMessage = (message) => void worker.received.push(message); // never answers by itself
      workers.push(worker);
      return worker;
    };
    const panel = await mountPanel();
    await vi.waitFor(() => expect(workers).toHaveLength(1));
    expect(text(panel)).toBe('Считаем бой...');
    feed.state.value = bgState({ ...won, turn: 12 });
    await vi.waitFor(() => expect(workers).toHaveLength(2));
    expect(workers[0]!.ended).toBe(true);
    expect(workers[1]!.received[0]!.snapshot.turn).toBe(12);
    // the same combat published again by the feed does not start it over
    feed.state.value = bgState({ ...won, turn: 12 });
    await flushPromises();
    expect(workers).toHaveLength(2);
    expect(workers[1]!.ended).toBe(false);
  });

  it('shows the error text instead of counting when the board cannot be read', async () => {
    feed.state.value = bgState(broken);
    const panel = await mountPanel();
    await vi.waitFor(() => expect(panel.find('[data-test="odds-error"]').exists()).toBe(true));
    expect(text(panel)).toBe('Не удалось посчитать бой');
    expect(panel.find('[data-test="odds-counting"]').exists()).toBe(false);
  });

  it.each([
    ['no combat under way', () => bgState(null)],
    ['a spectated game', () => ({ ...bgState(won), spectating: true })],
    ['a game that is over', () => ({ ...bgState(won), phase: 'over' as const })],
  ])('stays hidden with %s', async (_name, state) => {
    feed.state.value = state();
    const panel = await mountPanel();
    expect(panel.find('[data-test="fit-box"]').exists()).toBe(false);
  });

  it('stays hidden while the game does not have the focus', async () => {
    const panel = await mountPanel(false);
    expect(panel.find('[data-test="fit-box"]').exists()).toBe(false);
  });
});
