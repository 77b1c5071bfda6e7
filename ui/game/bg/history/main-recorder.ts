// The history recorder as the main window runs it: its own feed of the game's logs, read from the start
// of the newest log, handing each finished game to the recorder.
import { computed } from 'vue';
import { gameWindow } from '../../../app/game-window';
import { documentFeed } from '../../feed/document-feed';
import type { PowerLogFeed } from '../../feed/power-log-feed';
import { createHistoryRecorder, type HistoryRecorder } from './history-recorder';

export interface RunningRecorder {
  recorder: HistoryRecorder;
  feed: PowerLogFeed;
  stop(): Promise<void>;
}

/** Starts following the game's logs and recording the finished games into the history. */
export function startHistoryRecorder(): RunningRecorder {
  // The feed's first cycle awaits the back end, so the recorder exists before a game can be over.
  let recorder: HistoryRecorder | null = null;
  const feed = documentFeed({ onGameOver: (game, logPath) => void recorder?.record(game, logPath) });
  const { game } = gameWindow();
  const made = createHistoryRecorder(
    computed(() => game.value !== null),
    feed.inMatch,
  );
  recorder = made;
  return {
    recorder: made,
    feed,
    async stop() {
      made.stop();
      await feed.stop();
    },
  };
}
