// @vitest-environment happy-dom
import { enableAutoUnmount, flushPromises, mount } from '@vue/test-utils';
import { afterEach, describe, expect, it, vi } from 'vitest';

enableAutoUnmount(afterEach);
// each case loads the overlay document's modules afresh
vi.setConfig({ testTimeout: 20_000 });

const game = { x: 0, y: 0, width: 1000, height: 1000, focused: true, minimized: false };

/** A fresh overlay document in window `label` with a settings store, over a focused game. */
async function markDocument(
  label: string,
  screen: 'TurnScreen' | 'BuffScreen',
  stored: Record<string, string> = {},
) {
  vi.resetModules();
  const { installBridgeDouble } = await import('../../ui/bridge/double');
  (await import('../../ui/i18n')).setLanguage('ru');
  const store = new Map(Object.entries(stored));
  const double = installBridgeDouble(label, {
    game_window: () => game,
    store_read: ({ name }) => store.get(name as string) ?? null,
    store_write: ({ name, json }) => void store.set(name as string, json as string),
    fit_overlay: () => null,
    app_log: () => null,
  });
  const component =
    screen === 'TurnScreen'
      ? (await import('../screens/TurnScreen.vue')).default
      : (await import('../screens/BuffScreen.vue')).default;
  const view = mount(component);
  await vi.waitFor(() => expect(double.argsOf('game_window').length).toBeGreaterThan(0));
  await flushPromises();
  const send = async (payload: unknown) => {
    double.deliver('match-buffs', payload, 'board');
    await flushPromises();
  };
  return { double, view, store, send, shown: () => view.find('[data-test="fit-box"]').exists() };
}

describe('the buff mark', () => {
  it('shows its kind’s buff from the board window’s payload, and only that', async () => {
    history.replaceState(null, '', '/overlay.html?slot=1');
    const doc = await markDocument('buff-blood-gem', 'BuffScreen');
    expect(doc.double.sent).toContainEqual({ kind: 'emit', event: 'match-buffs-request', payload: null });
    expect(doc.shown()).toBe(false);
    await doc.send({ visible: true, turn: 4, buffs: [{ kind: 'tavern', attack: 1, health: 1 }] });
    expect(doc.shown()).toBe(false);
    await doc.send({ visible: true, turn: 4, buffs: [{ kind: 'bloodGem', attack: 4, health: 2 }] });
    expect(doc.view.find('[data-test="buff-text"]').text()).toBe('+4/+2');
    expect(doc.view.find('[data-test="mark-pill"]').attributes('title')).toBe('Кровавый самоцвет');
    await doc.send({ visible: false, turn: 4, buffs: [{ kind: 'bloodGem', attack: 4, health: 2 }] });
    expect(doc.shown()).toBe(false);
    // the second slot's default place: the right column of the first row
    expect(doc.double.windowOps('setPosition')[0]).toEqual({ x: 900, y: 771 });
  });

  it('a window opened again stands where the user dragged it, not at its slot', async () => {
    history.replaceState(null, '', '/overlay.html?slot=1');
    const doc = await markDocument('buff-blood-gem', 'BuffScreen', {
      'vantrel.match-buff.blood-gem': '{"x":-0.2,"y":0.4}',
    });
    expect(doc.double.windowOps('setPosition')).toEqual([{ x: 300, y: 400 }]);
  });
});

describe('the turn mark', () => {
  it('shows the turn while the payload is visible and the turn known', async () => {
    const doc = await markDocument('turn', 'TurnScreen');
    await doc.send({ visible: true, turn: 0, buffs: [] });
    expect(doc.shown()).toBe(false);
    await doc.send({ visible: true, turn: 7, buffs: [] });
    expect(doc.view.find('[data-test="mark-pill"]').text()).toBe('ход7');
    await doc.send({ visible: false, turn: 7, buffs: [] });
    expect(doc.shown()).toBe(false);
  });
});
