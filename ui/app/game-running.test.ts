import { afterEach, describe, expect, it, vi } from 'vitest';

afterEach(() => {
  vi.useRealTimers();
});

describe('the game-running watch', () => {
  it('is true while the game has a window, minimised or not, and never asks twice at once', async () => {
    vi.useFakeTimers();
    vi.resetModules();
    const { installBridgeDouble } = await import('../bridge/double');
    const answers: unknown[] = [
      null,
      { x: 0, y: 0, width: 800, height: 600, focused: true, minimized: true },
    ];
    let asked = 0;
    let release: (() => void) | null = null;
    installBridgeDouble('main', {
      game_window: () => {
        asked += 1;
        if (asked === 3) return new Promise((done) => (release = () => done(null)));
        return answers[asked - 1] ?? null;
      },
    });
    const { watchGameRunning } = await import('./game-running');
    const watch = watchGameRunning();
    await vi.advanceTimersByTimeAsync(0);
    expect([asked, watch.running.value]).toEqual([1, false]);
    await vi.advanceTimersByTimeAsync(500);
    expect([asked, watch.running.value]).toEqual([2, true]);
    await vi.advanceTimersByTimeAsync(5000); // the third answer is slow: no poll starts meanwhile
    expect(asked).toBe(3);
    release!();
    await vi.advanceTimersByTimeAsync(0);
    expect(watch.running.value).toBe(false);
    await vi.advanceTimersByTimeAsync(500);
    expect(asked).toBe(4);
    watch.stop();
    await vi.advanceTimersByTimeAsync(5000);
    expect(asked).toBe(4);
  });
});
