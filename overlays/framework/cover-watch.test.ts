import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { effectScope, nextTick, ref } from 'vue';
import { installBridgeDouble, type BridgeDouble } from '../../ui/bridge/double';
import { catalogues } from '../../ui/i18n/catalogue';
import { setLanguage } from '../../ui/i18n/translate';
import { coversBoard, useCoverWatch } from './cover-watch';

const CLEAR = { guide: false, gameMenu: false, options: false };
const MENU = { guide: false, gameMenu: true, options: false };

/** A stand-in for `memory_game_covers`: answers queued by the test, a failure when an answer is an Error. */
function coverReads() {
  const queue: unknown[] = [];
  const pending: ((answer: unknown) => void)[] = [];
  let calls = 0;
  let inFlight = 0;
  let mostInFlight = 0;
  const read = () => {
    calls += 1;
    inFlight += 1;
    mostInFlight = Math.max(mostInFlight, inFlight);
    const settle = (answer: unknown) => {
      inFlight -= 1;
      return answer instanceof Error ? Promise.reject(answer) : Promise.resolve(answer);
    };
    if (queue.length > 0) return settle(queue.shift());
    return new Promise<unknown>((resolve) => pending.push(resolve)).then(settle);
  };
  return {
    read,
    answer: (...answers: unknown[]) => void queue.push(...answers),
    release: (answer: unknown) => pending.shift()!(answer),
    get calls() {
      return calls;
    },
    get mostInFlight() {
      return mostInFlight;
    },
  };
}

let bridge: BridgeDouble;
const logged = () => bridge.argsOf('app_log');

beforeEach(() => {
  vi.useFakeTimers();
  setLanguage('ru');
  bridge = installBridgeDouble('board', { app_log: () => null });
});
afterEach(() => vi.useRealTimers());

describe('cover watch', () => {
  it('counts any of the three screens as covering; no data covers nothing', () => {
    expect(
      [CLEAR, MENU, { ...CLEAR, guide: true }, { ...CLEAR, options: true }, null, 'x', { gameMenu: 1 }].map(
        coversBoard,
      ),
    ).toEqual([false, true, true, true, false, false, false]);
  });

  it('hides at the first covering answer and shows again only after two clear ones in a row', async () => {
    const reads = coverReads();
    // One answer per 200 ms round, read at once and then after each round has ended.
    reads.answer(CLEAR, MENU, CLEAR, MENU, CLEAR, CLEAR, CLEAR);
    const watch = useCoverWatch(ref(true), reads.read);
    const seen: boolean[] = [];
    await vi.advanceTimersByTimeAsync(0);
    seen.push(watch.covered.value);
    for (let round = 0; round < 6; round += 1) {
      await vi.advanceTimersByTimeAsync(200);
      seen.push(watch.covered.value);
    }
    expect(seen).toEqual([false, true, true, true, true, false, false]);
    expect(reads.calls).toBe(7);
    watch.stop();
  });

  it('never has two reads in flight: a slow answer holds the next round back', async () => {
    const reads = coverReads();
    const watch = useCoverWatch(ref(true), reads.read);
    await vi.advanceTimersByTimeAsync(2000);
    expect(reads.calls).toBe(1);
    reads.release(MENU);
    await vi.advanceTimersByTimeAsync(0);
    expect(watch.covered.value).toBe(true);
    await vi.advanceTimersByTimeAsync(199);
    expect(reads.calls).toBe(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(reads.calls).toBe(2);
    expect(reads.mostInFlight).toBe(1);
    watch.stop();
  });

  it('a failed read shows the marks, reports the error note once, and a good read clears the error', async () => {
    const reads = coverReads();
    reads.answer(MENU, new Error('нет процесса'), new Error('нет процесса'), CLEAR);
    const watch = useCoverWatch(ref(true), reads.read);
    await vi.advanceTimersByTimeAsync(0);
    expect(watch.covered.value).toBe(true);
    await vi.advanceTimersByTimeAsync(200);
    expect([watch.covered.value, watch.error.value]).toEqual([false, catalogues.ru.errors.gameCovers]);
    await vi.advanceTimersByTimeAsync(200);
    expect(logged()).toEqual([
      { level: 'error', text: 'Окна игры поверх стола не прочитать из игры: нет процесса' },
    ]);
    await vi.advanceTimersByTimeAsync(200);
    expect([watch.covered.value, watch.error.value]).toEqual([false, '']);
    watch.stop();
  });

  it('turning off and on restarts from uncovered, drops a stale answer and keeps one read in flight', async () => {
    const reads = coverReads();
    const enabled = ref(true);
    reads.answer(MENU);
    const watch = useCoverWatch(enabled, reads.read);
    await vi.advanceTimersByTimeAsync(200); // covered; the second read waits for its answer
    expect([watch.covered.value, reads.calls]).toEqual([true, 2]);

    enabled.value = false;
    await nextTick();
    expect(watch.covered.value).toBe(false);
    enabled.value = true;
    await nextTick();
    await vi.advanceTimersByTimeAsync(1000);
    expect(reads.calls).toBe(2); // the new round waits for the stale read

    reads.release(MENU); // the stale read's answer is dropped
    await vi.advanceTimersByTimeAsync(0);
    expect([watch.covered.value, reads.calls]).toEqual([false, 3]);
    reads.release(CLEAR);
    await vi.advanceTimersByTimeAsync(0);
    expect(watch.covered.value).toBe(false);

    enabled.value = false;
    await nextTick();
    await vi.advanceTimersByTimeAsync(2000);
    expect(reads.calls).toBe(3);
    expect(reads.mostInFlight).toBe(1);
    watch.stop();
  });

  it('stops polling when its screen goes away', async () => {
    const reads = coverReads();
    reads.answer(CLEAR, CLEAR, CLEAR, CLEAR);
    const scope = effectScope();
    scope.run(() => useCoverWatch(ref(true), reads.read));
    await vi.advanceTimersByTimeAsync(200);
    expect(reads.calls).toBe(2);
    scope.stop();
    await vi.advanceTimersByTimeAsync(1000);
    expect(reads.calls).toBe(2);
  });
});
