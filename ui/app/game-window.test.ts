import { afterEach, describe, expect, it, vi } from 'vitest';
import { installBridgeDouble } from '../bridge/double';
import { createGameWindowWatch, gameRectOf } from './game-window';

afterEach(() => {
  vi.useRealTimers();
});

const shown = { x: -8, y: 30, width: 1024, height: 768, focused: true, minimized: false };

describe('the game rectangle of an answer', () => {
  it.each([
    ['no window', null, null],
    ['a shown window', shown, { x: -8, y: 30, width: 1024, height: 768, focused: true }],
    ['a minimised window', { ...shown, x: 0, y: 0, width: 0, height: 0, minimized: true }, null],
    [
      'an unfocused one',
      { ...shown, focused: false },
      { x: -8, y: 30, width: 1024, height: 768, focused: false },
    ],
    ['a broken answer', { ...shown, width: '1024' }, null],
  ])('%s', (_, answer, rect) => {
    expect(gameRectOf(answer)).toEqual(rect);
  });
});

describe('the game-window watch', () => {
  it('yields the rectangle and whether the game runs, a new object each poll, never two asks at once', async () => {
    vi.useFakeTimers();
    installBridgeDouble('overlay', { app_log: () => null });
    const answers: unknown[] = [null, { ...shown, minimized: true, width: 0, height: 0 }, shown, shown];
    let asked = 0;
    let release: (() => void) | null = null;
    const watch = createGameWindowWatch(() => {
      asked += 1;
      if (asked === 5) return new Promise((done) => (release = () => done(null)));
      return Promise.resolve(answers[asked - 1]);
    });
    const seen: unknown[] = [];
    for (let poll = 0; poll < 4; poll += 1) {
      await vi.advanceTimersByTimeAsync(poll === 0 ? 0 : 500);
      seen.push([watch.running.value, watch.game.value]);
    }
    expect(seen).toEqual([
      [false, null],
      [true, null],
      [true, expect.objectContaining({ x: -8, focused: true })],
      [true, expect.objectContaining({ x: -8, focused: true })],
    ]);
    expect((seen[3] as unknown[])[1]).not.toBe((seen[2] as unknown[])[1]);
    const fourth = watch.game.value;
    await vi.advanceTimersByTimeAsync(5000); // the fifth answer is slow: nothing else is asked meanwhile
    expect(asked).toBe(5);
    expect(watch.game.value).toBe(fourth);
    release!();
    await vi.advanceTimersByTimeAsync(0);
    expect([watch.running.value, watch.game.value]).toEqual([false, null]);
    watch.stop();
    await vi.advanceTimersByTimeAsync(5000);
    expect(asked).toBe(5);
  });

  it('a failed ask hides the game and reports the restart message until an ask succeeds', async () => {
    vi.useFakeTimers();
    const bridge = installBridgeDouble('main', { app_log: () => null });
    let fail = true;
    const watch = createGameWindowWatch(() =>
      fail ? Promise.reject(new Error('нет связи')) : Promise.resolve(shown),
    );
    await vi.advanceTimersByTimeAsync(0);
    expect([watch.game.value, watch.error.value]).toEqual([null, 'Перезапустите программу.']);
    expect(bridge.argsOf('app_log')).toEqual([
      { level: 'error', text: 'Перезапустите программу.: нет связи' },
    ]);
    fail = false;
    await vi.advanceTimersByTimeAsync(500);
    expect([watch.game.value?.width, watch.error.value]).toEqual([1024, '']);
    watch.stop();
  });
});
