// @vitest-environment happy-dom
// The strip's hover poll and its window's size and place over the game.
import { flushPromises } from '@vue/test-utils';
import { effectScope, nextTick, ref } from 'vue';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installBridgeDouble } from '../../ui/bridge/double';
import { useHoverPoll } from './hover-poll';
import { stripPlace, stripZoom, useStripWindow } from './strip-window';

afterEach(() => {
  vi.useRealTimers();
});

describe('hover poll', () => {
  it('reads while enabled, clears the hero on a failure and whenever it is switched', async () => {
    installBridgeDouble('oppboard', { app_log: () => null });
    vi.useFakeTimers();
    const answers: (string | Error)[] = ['H1', new Error('память недоступна'), 'H2'];
    let calls = 0;
    const read = vi.fn(async () => {
      calls += 1;
      const next = answers.shift() ?? 'H2';
      if (next instanceof Error) throw next;
      return next;
    });
    const enabled = ref(true);
    const scope = effectScope();
    const poll = scope.run(() => useHoverPoll(enabled, read, 120))!;

    await vi.advanceTimersByTimeAsync(0);
    expect(poll.hero.value).toBe('H1');
    await vi.advanceTimersByTimeAsync(120);
    expect(poll.hero.value).toBeNull();
    expect(poll.error.value).toBe('Героя под курсором не прочитать из игры');
    await vi.advanceTimersByTimeAsync(120);
    expect(poll.hero.value).toBe('H2');
    expect(poll.error.value).toBe('');

    enabled.value = false;
    await nextTick();
    expect(poll.hero.value).toBeNull();
    const stoppedAt = calls;
    await vi.advanceTimersByTimeAsync(1000);
    expect(calls).toBe(stoppedAt);
    scope.stop();
    poll.stop();
  });
});

describe('strip window', () => {
  it('zooms with the game height, so a 2160-pixel game doubles the strip', () => {
    expect(stripZoom(1080, 1, 1)).toBe(1);
    expect(stripZoom(2160, 1, 1)).toBe(2);
    expect(stripZoom(2160, 2, 1.5)).toBe(1.5);
  });

  it('centres the window on the game, touching its top edge', () => {
    const game = { x: 100, y: 50, width: 1920, height: 1080, focused: true };
    expect(stripPlace(game, { width: 999.2, height: 200.5 }, 1)).toEqual({
      width: 1000,
      height: 201,
      x: 560,
      y: 50,
    });
    expect(stripPlace(game, { width: 0, height: 0 }, 2)).toEqual({ width: 1, height: 1, x: 1060, y: 50 });
  });

  it('is one pixel while hidden and sized to its content while shown', async () => {
    const calls: string[] = [];
    const deps = {
      scaleFactor: async () => 2,
      setSize: async (w: number, h: number) => void calls.push(`size ${w}×${h}`),
      setPosition: async (x: number, y: number) => void calls.push(`place ${x},${y}`),
      observe: () => () => {},
    };
    const box = ref<HTMLElement | null>(null);
    const shown = ref(false);
    const game = ref({ x: 0, y: 10, width: 2000, height: 1080, focused: true });
    const scope = effectScope();
    scope.run(() => useStripWindow(box, shown, game, ref(1), ref(1), deps));
    await flushPromises();
    expect(calls).toEqual(['size 1×1']);

    const element = document.createElement('div');
    element.getBoundingClientRect = () => ({ width: 500, height: 100 }) as DOMRect;
    box.value = element;
    shown.value = true;
    await flushPromises();
    expect(calls.slice(1)).toEqual(['size 1000×200', 'place 500,10']);
    scope.stop();
  });
});
