import { afterEach, describe, expect, it, vi } from 'vitest';
import { nextTick, ref, shallowRef } from 'vue';
import type { StatisticsPack } from '../../ui/service/service-data';
import { RETRY_MS, useLobbyPoll } from './lobby-poll';

const reads = vi.hoisted(() => ({ lobby: vi.fn<() => Promise<unknown>>(), ratings: vi.fn() }));
vi.mock('../../ui/service/memory-gate', () => ({ lobby: reads.lobby }));
vi.mock('../../ui/service/endpoints', () => ({ lobbyRatings: reads.ratings }));
vi.mock('../../ui/app/program-log', () => ({ appLog: vi.fn(async () => undefined), errorMessage: String }));

const player = (name: string, hero = '') => ({ name, hero, gameHi: '' });
const eight = (hero: string) => Array.from({ length: 8 }, (_, index) => player(`P${index}`, hero));

afterEach(() => {
  vi.useRealTimers();
  reads.lobby.mockReset();
  reads.ratings.mockReset();
});

describe('lobby poll without ratings', () => {
  it('follows the lobby until its types and heroes are known, never asks for ratings, forgets it off the match', async () => {
    vi.useFakeTimers();
    const answers: unknown[] = [
      null,
      { players: [], races: [] },
      { players: eight(''), races: [20, 23, 99] },
      new Error('чтение не удалось'),
      { players: eight('H'), races: [] },
    ];
    reads.lobby.mockImplementation(async () => {
      const next = answers.length > 0 ? answers.shift() : { players: eight('H'), races: [14] };
      if (next instanceof Error) throw next;
      return next;
    });
    const live = ref(true);
    const pack = shallowRef<StatisticsPack | null>(null);
    const poll = useLobbyPoll({ ratings: false, enabled: () => live.value, duo: () => false, pack });

    await vi.advanceTimersByTimeAsync(2 * RETRY_MS);
    expect(reads.lobby).toHaveBeenCalledTimes(3);
    // no pack yet: nothing to name the numbers by
    expect(poll.types.value).toEqual([]);
    pack.value = { version: 1, cards: [], races: { '20': 'BEAST', '23': 'PIRATE' } };
    expect(poll.types.value).toEqual(['BEAST', 'PIRATE', 'RACE_99']);

    // the heroes are still unknown: a failed read is kept as a note and the poll goes on
    await vi.advanceTimersByTimeAsync(RETRY_MS);
    expect(poll.error.value).not.toBe('');
    await vi.advanceTimersByTimeAsync(RETRY_MS);
    expect(poll.error.value).toBe('');
    // a snapshot without types keeps the ones read before, and with all known the poll rests
    expect(poll.types.value).toEqual(['BEAST', 'PIRATE', 'RACE_99']);
    await vi.advanceTimersByTimeAsync(3 * RETRY_MS);
    expect(reads.lobby).toHaveBeenCalledTimes(5);
    expect(reads.ratings).not.toHaveBeenCalled();

    live.value = false;
    await nextTick();
    expect(poll.types.value).toEqual([]);
    expect(poll.players.value).toEqual([]);
    live.value = true;
    await nextTick();
    await vi.advanceTimersByTimeAsync(0);
    expect(reads.lobby).toHaveBeenCalledTimes(6);
    expect(poll.types.value).toEqual(['RACE_14']);
    poll.stop();
    await vi.advanceTimersByTimeAsync(3 * RETRY_MS);
    expect(reads.lobby).toHaveBeenCalledTimes(6);
  });
});
