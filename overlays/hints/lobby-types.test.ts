import { afterEach, describe, expect, it, vi } from 'vitest';
import { effectScope, nextTick, ref } from 'vue';
import { useMemoryLobbyTypes, LOBBY_RETRY_MS } from './lobby-types';

afterEach(() => vi.useRealTimers());

describe('lobby types from the game memory', () => {
  it('asks until the snapshot has types, maps them through the pack, and forgets them off the match', async () => {
    vi.useFakeTimers();
    const answers: ({ races?: unknown } | null)[] = [null, { races: [] }, { races: [20, 23, 99] }];
    const read = vi.fn(async () => (answers.length > 0 ? answers.shift()! : { races: [14] }));
    const live = ref(true);
    const table = ref<Record<string, string>>({});
    const scope = effectScope();
    const types = scope.run(() =>
      useMemoryLobbyTypes(
        () => live.value,
        () => table.value,
        read,
      ),
    )!;

    await vi.advanceTimersByTimeAsync(2 * LOBBY_RETRY_MS);
    expect(read).toHaveBeenCalledTimes(3);
    // The pack is not there yet: nothing to name the numbers by.
    expect(types.value).toEqual([]);
    table.value = { '20': 'BEAST', '23': 'PIRATE' };
    expect(types.value).toEqual(['BEAST', 'PIRATE', 'RACE_99']);
    await vi.advanceTimersByTimeAsync(3 * LOBBY_RETRY_MS);
    expect(read).toHaveBeenCalledTimes(3);

    live.value = false;
    await nextTick();
    expect(types.value).toEqual([]);
    live.value = true;
    await nextTick();
    await vi.advanceTimersByTimeAsync(0);
    expect(read).toHaveBeenCalledTimes(4);
    expect(types.value).toEqual(['RACE_14']);
    scope.stop();
  });
});
