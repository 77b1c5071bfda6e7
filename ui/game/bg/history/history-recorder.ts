// Records each finished rated Battlegrounds game into the history and then reads the game's new rating
// from its memory. Recording and the rating poll run on one queue, so each reads the history only after
// the previous write.
import { ref, watch, type Ref } from 'vue';
import { errorNote } from '../../../service/error-note';
import { memoryOpen, rating as readRating } from '../../../service/memory-gate';
import { logTimeToDate } from '../../log/log-clock';
import type { FinishedBgGame } from '../bg-types';
import { retained, type HistoryRatings } from './history-doc';
import { bgHistory, type HistoryStore } from './history-store';

/** A game recorded sooner than this after its end waits for its new rating. */
export const FRESH_MS = 300_000;
export const AWAIT_POLL_MS = 3_000;
export const IDLE_POLL_MS = 15_000;
/** A rating seen unchanged this long after the game is taken as its final one. */
export const UNCHANGED_MS = 20_000;

export interface HistoryRecorder {
  /** Adds a finished game (from the log at `logPath`) unless it is unrated, unplaced or already there. */
  record(game: FinishedBgGame, logPath: string): Promise<void>;
  /** The last failure of recording or reading the rating; "" until one happens. */
  error: Ref<string>;
  /** Stops the poll; a round under way ends without scheduling another. */
  stop(): void;
}

interface Awaiting {
  endedAt: string;
  duo: boolean;
  /** When the poll first saw the rating still at the entry's rating before; null until it did. */
  unchangedSince: number | null;
}

const ratingOrNone = (value: unknown): number | null => (Number.isInteger(value) ? (value as number) : null);

/** The two ratings of a `memory_rating` answer; null when it has neither. */
export function ratingsOf(answer: unknown): HistoryRatings | null {
  if (typeof answer !== 'object' || answer === null) return null;
  const { solo, duo } = answer as Record<string, unknown>;
  const ratings = { solo: ratingOrNone(solo), duo: ratingOrNone(duo) };
  return ratings.solo === null && ratings.duo === null ? null : ratings;
}

/**
 * The recorder of the document that follows the games. `gameShown` is true while the game window is
 * visible, `inMatch` while the feed sees a live match.
 */
export function createHistoryRecorder(
  gameShown: Readonly<Ref<boolean>>,
  inMatch: Readonly<Ref<boolean>>,
  history: HistoryStore = bgHistory(),
): HistoryRecorder {
  const error = ref('');
  let queue: Promise<void> = Promise.resolve();
  let awaiting: Awaiting | null = null;
  let ratingRead = false;
  /** A round of the poll is queued, running or armed. */
  let polling = false;
  let timer: ReturnType<typeof setTimeout> | null = null;
  let stopped = false;

  const enqueue = (job: () => Promise<void>): Promise<void> => (queue = queue.then(job));

  /** One round; answers whether another is to follow. */
  async function pollRound(): Promise<boolean> {
    if (stopped || !memoryOpen() || !gameShown.value || inMatch.value) return false;
    if (ratingRead && awaiting === null) return false;
    try {
      const ratings = ratingsOf(await readRating());
      if (ratings === null) return true;
      await history.loaded;
      const document = history.store.value;
      const waiting = awaiting;
      if (waiting) {
        const after = ratings[waiting.duo ? 'duo' : 'solo'];
        const entry = document.games.find((game) => game.endedAt === waiting.endedAt);
        if (after !== null && after === entry?.ratingBefore) {
          const now = Date.now();
          waiting.unchangedSince ??= now;
          // The game has not published the new rating yet.
          if (now - waiting.unchangedSince < UNCHANGED_MS) return true;
        }
        await history.save({
          games: document.games.map((game) =>
            game.endedAt === waiting.endedAt ? { ...game, ratingAfter: after } : game,
          ),
          rating: ratings,
        });
      } else {
        await history.save({ ...document, rating: ratings });
      }
      awaiting = null;
      ratingRead = true;
      return false;
    } catch (failure) {
      error.value = errorNote('errors.historyRating', failure);
      return true;
    }
  }

  function runPoll(): void {
    void enqueue(async () => {
      const again = await pollRound();
      if (again && !stopped) {
        timer = setTimeout(
          () => {
            timer = null;
            runPoll();
          },
          awaiting ? AWAIT_POLL_MS : IDLE_POLL_MS,
        );
      } else {
        polling = false;
      }
    });
  }

  /** Starts the poll unless a round is already queued or armed. */
  function startPoll(): void {
    if (polling || stopped) return;
    polling = true;
    runPoll();
  }

  function record(game: FinishedBgGame, logPath: string): Promise<void> {
    if (!game.rated || game.placement === null) return queue;
    const placement = game.placement;
    return enqueue(async () => {
      try {
        await history.loaded;
        const end = logTimeToDate(logPath, game.endTime);
        const endedAt = end.toISOString();
        const document = history.store.value;
        // The feed reads a log from its start again when the program starts.
        if (document.games.some((entry) => entry.endedAt === endedAt)) return;
        const now = Date.now();
        const fresh = now - end.getTime() < FRESH_MS;
        const mode = game.duo ? 'duo' : 'solo';
        await history.save({
          games: [
            ...retained(document.games, now),
            {
              endedAt,
              hero: game.hero,
              placement,
              duo: game.duo,
              ratingBefore: fresh ? document.rating[mode] : null,
              ratingAfter: null,
              board: game.board,
            },
          ],
          rating: fresh ? { ...document.rating, [mode]: null } : document.rating,
        });
        if (fresh) {
          awaiting = { endedAt, duo: game.duo, unchangedSince: null };
          ratingRead = false;
        }
      } catch (failure) {
        error.value = errorNote('errors.historyRecord', failure);
      }
    }).then(startPoll);
  }

  const stopWatch = watch(
    [inMatch, gameShown],
    ([live, shown], before) => {
      if (live && before?.[0] !== true) awaiting = null;
      if (!live && shown) startPoll();
    },
    { immediate: true },
  );

  return {
    record,
    error,
    stop() {
      stopped = true;
      stopWatch();
      if (timer !== null) clearTimeout(timer);
      timer = null;
      polling = false;
    },
  };
}
