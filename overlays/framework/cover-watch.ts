// Whether the game shows a screen over the board (its guide, game menu or options), read from the game's
// memory every 200 ms while enabled. The marks hide at the first covering answer and come back only after
// two clear ones in a row, so a menu that flickers while it opens does not make them blink.
import { getCurrentScope, onScopeDispose, ref, watch, type Ref } from 'vue';
import { timeoutPoll } from '../../ui/app/timeout-poll';
import { errorNote } from '../../ui/service/error-note';
import { gameCovers } from '../../ui/service/memory-gate';

export const COVER_POLL_MS = 200;
/** Clear answers in a row it takes to show the marks again. */
export const CLEAR_ROUNDS = 2;

export interface CoverWatch {
  covered: Ref<boolean>;
  /** The message of the last failed read, empty once a read succeeds again. */
  error: Ref<string>;
  stop(): void;
}

/** True when any of the game's screens over the board is open; null (no game data yet) covers nothing. */
export function coversBoard(result: unknown): boolean {
  if (typeof result !== 'object' || result === null) return false;
  const covers = result as Record<string, unknown>;
  return covers.guide === true || covers.gameMenu === true || covers.options === true;
}

export function useCoverWatch(
  enabled: Ref<boolean>,
  read: () => Promise<unknown> = gameCovers,
  intervalMs = COVER_POLL_MS,
): CoverWatch {
  const covered = ref(false);
  const error = ref('');
  let clearRounds = 0;

  const poll = timeoutPoll(async (current) => {
    let result: unknown;
    try {
      result = await read();
    } catch (failure) {
      if (!current()) return;
      covered.value = false;
      clearRounds = 0;
      error.value = errorNote('errors.gameCovers', failure);
      return;
    }
    if (!current()) return;
    error.value = '';
    if (coversBoard(result)) {
      clearRounds = 0;
      covered.value = true;
    } else if (covered.value && ++clearRounds >= CLEAR_ROUNDS) {
      clearRounds = 0;
      covered.value = false;
    }
  }, intervalMs);

  const stopWatching = watch(
    enabled,
    (on) => {
      poll.stop();
      covered.value = false;
      clearRounds = 0;
      if (on) poll.start();
    },
    { immediate: true },
  );

  const stop = () => {
    stopWatching();
    poll.stop();
  };
  if (getCurrentScope()) onScopeDispose(stop);
  return { covered, error, stop };
}
