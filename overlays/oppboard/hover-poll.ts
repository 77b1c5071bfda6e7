// The hero under the cursor on the game's leaderboard, asked from the game's memory every 120 ms while
// the poll is enabled; a failed read hides the strip and goes to the error note.
import { ref, watch, type Ref, type WatchSource } from 'vue';
import { timeoutPoll } from '../../ui/app/timeout-poll';
import { errorNote } from '../../ui/service/error-note';
import { leaderboardHover } from '../../ui/service/memory-gate';

export const HOVER_POLL_MS = 120;

export interface HoverPoll {
  hero: Ref<string | null>;
  error: Ref<string>;
  stop(): void;
}

export function useHoverPoll(
  enabled: WatchSource<boolean>,
  read: () => Promise<string | null> = leaderboardHover,
  intervalMs = HOVER_POLL_MS,
): HoverPoll {
  const hero = ref<string | null>(null);
  const error = ref('');
  const poll = timeoutPoll(async (current) => {
    try {
      const answer = await read();
      if (!current()) return;
      hero.value = answer;
      error.value = '';
    } catch (failure) {
      if (!current()) return;
      hero.value = null;
      error.value = errorNote('errors.hoverHero', failure);
    }
  }, intervalMs);
  const stopWatch = watch(
    enabled,
    (on) => {
      hero.value = null;
      if (on) poll.start();
      else poll.stop();
    },
    { immediate: true },
  );
  return {
    hero,
    error,
    stop() {
      stopWatch();
      poll.stop();
    },
  };
}
