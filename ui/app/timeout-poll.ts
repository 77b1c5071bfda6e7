// A poll that never overlaps itself: the next round is armed only after the previous one has ended.
// Stopping discards whatever the round under way still delivers; starting again waits for that round to
// end, so at most one call is ever in flight.

/** One round of a poll; `current()` turns false once the poll was stopped or restarted after it began. */
export type PollRound = (current: () => boolean) => Promise<void>;

export interface TimeoutPoll {
  /** Runs a round now (or as soon as a stale one ends), then one every `intervalMs` after each has ended. */
  start(): void;
  stop(): void;
}

export function timeoutPoll(round: PollRound, intervalMs: number): TimeoutPoll {
  let generation = 0;
  let running = false;
  let timer: ReturnType<typeof setTimeout> | null = null;
  let underWay: Promise<void> = Promise.resolve();

  const run = (mine: number) => {
    if (mine !== generation) return;
    timer = null;
    underWay = round(() => mine === generation && running)
      .catch((error: unknown) => console.error('Опрос упал:', error))
      .finally(() => {
        if (mine === generation && running) timer = setTimeout(() => run(mine), intervalMs);
      });
  };

  const stop = () => {
    generation += 1;
    running = false;
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };

  return {
    start() {
      stop();
      running = true;
      const mine = generation;
      void underWay.then(() => run(mine));
    },
    stop,
  };
}
