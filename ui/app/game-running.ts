// Whether the game has a window (minimised or not), asked every 500 ms; a poll starts only after the
// previous one has answered.
import { ref, type Ref } from 'vue';
import { call } from '../bridge/commands';

export const GAME_POLL_MS = 500;

export interface GameRunning {
  running: Ref<boolean>;
  stop(): void;
}

export function watchGameRunning(intervalMs = GAME_POLL_MS): GameRunning {
  const running = ref(false);
  let timer: ReturnType<typeof setTimeout> | null = null;
  let stopped = false;
  const poll = async () => {
    try {
      running.value = (await call('game_window')) !== null;
    } catch (error) {
      console.error('Окно игры не опрашивается:', error);
    }
    if (!stopped) timer = setTimeout(() => void poll(), intervalMs);
  };
  void poll();
  return {
    running,
    stop() {
      stopped = true;
      if (timer !== null) clearTimeout(timer);
    },
  };
}
