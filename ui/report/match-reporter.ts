// Turns each finished game into a report and hands it to the outbox, which keeps and sends it.
import { ref, type Ref } from 'vue';
import type { FinishedBgGame } from '../game/bg/bg-types';
import type { FinishedDeckGame } from '../game/deck/deck-finished';
import { errorNote } from '../service/error-note';
import { buildBgReport } from './bg-report';
import { buildHsReport } from './hs-report';
import { createOutbox, type Outbox, type OutboxItem } from './outbox';
import type { RanksSnapshot } from './ranks-snapshot';

export interface MatchReporter {
  /** Reports a finished Battlegrounds game; never fails (a failure shows in `error`). */
  report(game: FinishedBgGame, logPath: string): Promise<void>;
  /** Reports a finished deck game; never fails (a failure shows in `error`). */
  reportDeckGame(game: FinishedDeckGame, logPath: string): Promise<void>;
  /** The last failure of building, keeping or sending a report; "" when none. */
  error: Ref<string>;
  stop(): void;
}

/** Starts the outbox at once (what an earlier run left is sent); `ranks` gives deck games their rank. */
export function createMatchReporter(
  ranks: Readonly<Ref<RanksSnapshot | null>>,
  outbox: Outbox = createOutbox(ref('')),
): MatchReporter {
  const { error } = outbox;
  void outbox.load().then(() => outbox.flush());

  async function queue(build: () => Promise<OutboxItem | null>): Promise<void> {
    let item: OutboxItem | null;
    try {
      item = await build();
    } catch (failure) {
      error.value = errorNote('errors.gameSave', failure);
      return;
    }
    if (item) await outbox.add(item);
  }

  return {
    report: (game, logPath) =>
      queue(async () => {
        const report = buildBgReport(game, logPath);
        return report && { kind: 'bg', report };
      }),
    reportDeckGame: (game, logPath) =>
      queue(async () => ({ kind: 'hs', report: await buildHsReport(game, logPath, ranks.value) })),
    error,
    stop: () => outbox.stop(),
  };
}
