// The one notice the hints panel shows above its content: a cut-off game log first, else a pending game
// restart for amended log settings (asked at once and every 5 s).
import { computed, getCurrentScope, onScopeDispose, ref, type ComputedRef, type Ref } from 'vue';
import { appLog, errorMessage } from '../../ui/app/program-log';
import { timeoutPoll } from '../../ui/app/timeout-poll';
import { call } from '../../ui/bridge/commands';

export const RESTART_CHECK_MS = 5000;

export interface GameNoticeLine {
  /** An error line (red) or a status line. */
  kind: 'error' | 'status';
  key: 'notice.logCapped' | 'notice.logConfigUpdated';
}

export function gameNoticeOf(logCapped: boolean, restartNeeded: boolean): GameNoticeLine | null {
  if (logCapped) return { kind: 'error', key: 'notice.logCapped' };
  if (restartNeeded) return { kind: 'status', key: 'notice.logConfigUpdated' };
  return null;
}

export interface GameNotice {
  notice: ComputedRef<GameNoticeLine | null>;
  restartNeeded: Ref<boolean>;
  stop(): void;
}

/**
 * Follows `logCapped` of the overlays' feed and the back end's restart-needed flag. A failed check keeps
 * the last answer and is logged once until a check succeeds again.
 */
export function useGameNotice(
  logCapped: Ref<boolean>,
  askRestartNeeded: () => Promise<boolean> = () => call('log_config_restart_needed'),
  intervalMs = RESTART_CHECK_MS,
): GameNotice {
  const restartNeeded = ref(false);
  let failing = false;
  const poll = timeoutPoll(async (current) => {
    try {
      const needed = await askRestartNeeded();
      if (!current()) return;
      restartNeeded.value = needed;
      failing = false;
    } catch (error) {
      if (!current() || failing) return;
      failing = true;
      await appLog('error', `log_config_restart_needed: ${errorMessage(error)}`);
    }
  }, intervalMs);
  poll.start();
  if (getCurrentScope()) onScopeDispose(poll.stop);
  return {
    notice: computed(() => gameNoticeOf(logCapped.value, restartNeeded.value)),
    restartNeeded,
    stop: poll.stop,
  };
}
