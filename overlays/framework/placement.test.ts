import { effectScope, shallowRef } from 'vue';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { GameRect } from '../../ui/app/game-window';
import { installBridgeDouble } from '../../ui/bridge/double';
import { ANCHORED_WINDOWS, anchoredOffset, anchoredPosition, useAnchoredPlace } from './anchored-place';
import {
  buffDefault,
  relativeDefault,
  relativeKey,
  relativeOffset,
  relativePosition,
  slotOf,
  useRelativePlace,
} from './relative-place';

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const game: GameRect = { x: 100, y: 50, width: 1600, height: 900, focused: true };

describe('game-anchored places', () => {
  it.each([
    ['overlay', { x: 100 + 1600 - 24 - 450, y: 50 + 144 }],
    ['lobby', { x: 124, y: 194 }],
    ['history', { x: 124, y: 50 + 828 }],
    ['combat', { x: 100 + 800 - 270, y: 62 }],
  ])('%s at scale 1.5 sits at its default offset and the offset comes back from the place', (label, at) => {
    const { anchor, offset } = ANCHORED_WINDOWS[label]!;
    expect(anchoredPosition(anchor, offset, game, 1.5, 450)).toEqual(at);
    expect(anchoredOffset(anchor, at, game, 1.5, 450)).toEqual(offset);
  });
});

describe('game-relative places', () => {
  it('buff slots fill two columns, three rows down and then upwards', () => {
    const rows = [0, 1, 2, 5, 6, 8].map((slot) => buffDefault(slot));
    expect(rows.map(({ x, y }) => [+x.toFixed(3), +y.toFixed(3)])).toEqual([
      [0.285, 0.771],
      [0.4, 0.771],
      [0.285, 0.807],
      [0.4, 0.843],
      [0.285, 0.735],
      [0.285, 0.699],
    ]);
    expect([slotOf('?slot=3'), slotOf(''), slotOf('?slot=-1'), slotOf('?slot=x')]).toEqual([3, 0, 0, 0]);
  });

  it('measures in game heights from the top centre; keys and defaults by window', () => {
    const rect = { x: -10, y: 20, width: 1000, height: 800, focused: true };
    expect(relativePosition(relativeDefault('turn'), rect)).toEqual({ x: 870, y: 268 });
    expect(relativeOffset({ x: 870, y: 268 }, rect)).toEqual({ x: 0.475, y: 0.31 });
    expect(relativePosition(relativeDefault('damage-me'), rect)).toEqual({ x: 333, y: 630 });
    expect(['turn', 'buff-blood-gem', 'damage-me', 'damage-opponent'].map(relativeKey)).toEqual([
      'vantrel.match-turn',
      'vantrel.match-buff.blood-gem',
      'vantrel.board-damage.me',
      'vantrel.board-damage.opponent',
    ]);
  });
});

/** A document of window `label` with a settings store and a window at scale 1.5, 450 pixels wide. */
function document(label: string, stored: Record<string, string> = {}) {
  const store = new Map(Object.entries(stored));
  let failWrites = false;
  const double = installBridgeDouble(label, {
    store_read: ({ name }) => store.get(name as string) ?? null,
    store_write: ({ name, json }) => {
      if (failWrites) throw new Error('диск полон');
      store.set(name as string, json as string);
    },
    app_log: () => null,
  });
  double.handle('window:scaleFactor', () => 1.5);
  double.handle('window:outerSize', () => ({ width: 450, height: 300 }));
  const target = new EventTarget();
  const press = (where: 'header' | 'button' | 'body') => {
    const event = new Event('mousedown');
    const element = {
      closest: (selector: string) =>
        selector === '[data-drag-region]' ? (where === 'body' ? null : {}) : where === 'button' ? {} : null,
    };
    Object.defineProperties(event, { button: { value: 0 }, target: { value: element } });
    target.dispatchEvent(event);
  };
  const placed = () => double.windowOps('setPosition');
  return {
    store,
    double,
    target,
    press,
    placed,
    moved: (x: number, y: number) => double.deliver('window-moved', { x, y }, label),
    failWrites: (fail: boolean) => void (failWrites = fail),
  };
}

describe('a game-anchored window', () => {
  it('starts at its stored offset, follows the game, and remembers where the user drags it', async () => {
    vi.useFakeTimers();
    const doc = document('lobby', { 'vantrel.window.lobby.game1': '{"x":40,"y":100}' });
    const rect = shallowRef<GameRect | null>(null);
    const scope = effectScope();
    scope.run(() => useAnchoredPlace('lobby', rect, doc.target));
    await vi.advanceTimersByTimeAsync(0);
    expect(doc.placed()).toEqual([]); // no game: the window stays where it is

    rect.value = game;
    await vi.advanceTimersByTimeAsync(0);
    rect.value = { ...game }; // the next poll, nothing moved
    await vi.advanceTimersByTimeAsync(0);
    rect.value = { ...game, x: 300 };
    await vi.advanceTimersByTimeAsync(0);
    expect(doc.placed()).toEqual([
      { x: 160, y: 200 },
      { x: 360, y: 200 },
    ]);

    doc.moved(500, 500); // the program's own move (a fit, a placement): not the user's
    doc.press('button'); // the collapse button in the header does not drag
    doc.moved(510, 500);
    await vi.advanceTimersByTimeAsync(1000);
    expect([doc.double.windowOps('startDrag'), doc.store.get('vantrel.window.lobby.game1')]).toEqual([
      [],
      '{"x":40,"y":100}',
    ]);

    doc.press('header');
    doc.moved(450, 350);
    await vi.advanceTimersByTimeAsync(200);
    doc.moved(420, 320);
    await vi.advanceTimersByTimeAsync(299);
    expect(doc.store.get('vantrel.window.lobby.game1')).toBe('{"x":40,"y":100}');
    await vi.advanceTimersByTimeAsync(1);
    expect(doc.double.windowOps('startDrag')).toHaveLength(1);
    expect(JSON.parse(doc.store.get('vantrel.window.lobby.game1')!)).toEqual({ x: 80, y: 180 });

    rect.value = { ...game, x: 0, y: 0 }; // the game moves: the dragged offset goes with it
    await vi.advanceTimersByTimeAsync(0);
    expect(doc.placed().at(-1)).toEqual({ x: 120, y: 270 });
    scope.stop();
  });

  it('a damaged stored place is reported on the console and the default used; a resize places again', async () => {
    vi.useFakeTimers();
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    const doc = document('overlay', { 'vantrel.window.overlay.game1': '{"x":"far"}' });
    const scope = effectScope();
    scope.run(() => useAnchoredPlace('overlay', shallowRef(game), doc.target));
    await vi.advanceTimersByTimeAsync(0);
    expect(doc.placed()).toEqual([{ x: 100 + 1600 - 24 - 450, y: 194 }]);
    // A fit that overtook the placement: the window is put back at its offset with its new width.
    doc.double.handle('window:outerSize', () => ({ width: 380, height: 60 }));
    doc.double.deliver('window-resized', { width: 380, height: 60 }, 'overlay');
    await vi.advanceTimersByTimeAsync(0);
    expect(doc.placed().at(-1)).toEqual({ x: 100 + 1600 - 24 - 380, y: 194 });
    expect(errors.mock.calls.map((call) => call.join(' '))).toEqual([
      'vantrel.window.overlay.game1: место окна не прочиталось: Запись vantrel.window.overlay.game1 повреждена (не та форма)',
    ]);
    scope.stop();
  });
});

describe('a game-relative mark', () => {
  it("keeps the user's drags, not its own moves within 2 pixels nor moves without a press, and shows a failed save", async () => {
    vi.useFakeTimers();
    const doc = document('turn');
    const rect = shallowRef<GameRect | null>({ x: 0, y: 0, width: 1000, height: 800, focused: true });
    const scope = effectScope();
    const place = scope.run(() => useRelativePlace('turn', rect, { target: doc.target }))!;
    await vi.advanceTimersByTimeAsync(0);
    expect(doc.placed()).toEqual([{ x: 880, y: 248 }]);

    doc.moved(700, 700); // not after a press on the mark: a fit that overtook the placement
    doc.press('header');
    doc.moved(882, 246); // within two pixels of its own placement
    await vi.advanceTimersByTimeAsync(400);
    expect(doc.store.has('vantrel.match-turn')).toBe(false);

    doc.press('header');
    doc.moved(883, 248); // three pixels off: the user's
    await vi.advanceTimersByTimeAsync(400);
    expect(JSON.parse(doc.store.get('vantrel.match-turn')!)).toEqual({ x: 0.47875, y: 0.31 });
    doc.moved(500, 400);
    await vi.advanceTimersByTimeAsync(400);
    expect(JSON.parse(doc.store.get('vantrel.match-turn')!)).toEqual({ x: 0, y: 0.5 });

    rect.value = { x: 0, y: 0, width: 2000, height: 1600, focused: true };
    await vi.advanceTimersByTimeAsync(0);
    expect(doc.placed().at(-1)).toEqual({ x: 1000, y: 800 });

    doc.failWrites(true);
    doc.press('header');
    doc.moved(600, 800);
    await vi.advanceTimersByTimeAsync(400);
    expect(place.error.value).toBe('Место окна не сохранилось');
    doc.failWrites(false);
    doc.press('header');
    doc.moved(700, 800);
    await vi.advanceTimersByTimeAsync(400);
    expect([place.error.value, JSON.parse(doc.store.get('vantrel.match-turn')!)]).toEqual([
      '',
      { x: -0.1875, y: 0.5 },
    ]);
    scope.stop();
  });

  it('an unreadable place shows the read error and the mark stands at its default', async () => {
    vi.useFakeTimers();
    const doc = document('buff-blood-gem', { 'vantrel.match-buff.blood-gem': 'not json' });
    const scope = effectScope();
    const rect = shallowRef<GameRect | null>({ x: 0, y: 0, width: 1000, height: 1000, focused: true });
    const place = scope.run(() => useRelativePlace('buff-blood-gem', rect, { slot: 1, target: doc.target }))!;
    await vi.advanceTimersByTimeAsync(0);
    expect(place.error.value).toBe('Место окна не прочиталось — стоит по умолчанию');
    expect(doc.placed()).toEqual([{ x: 900, y: 771 }]);
    scope.stop();
  });
});
