// The report of a finished deck game, in the field order the service reads; the anonymous form leaves
// out what names the user's deck and opponent.
import { call } from '../bridge/commands';
import type { FinishedDeckGame } from '../game/deck/deck-finished';
import { deckPickInEffect } from '../game/deck/deck-pick';
import { logTimeToDate } from '../game/log/log-clock';
import { rankAtStart, type RanksSnapshot } from './ranks-snapshot';

export interface HsReport {
  build?: number;
  gameType: string | null;
  formatType: string | null;
  deckCode: string | null;
  deckName: string | null;
  hero: string;
  heroClass: string | null;
  opponentHero: string | null;
  opponentClass: string | null;
  opponentName: string | null;
  result: 'win' | 'loss' | 'tie';
  first: boolean;
  turns: number;
  starLevel: number | null;
  legendRank: number | null;
  opponentCards: string[];
  endedAt: string;
}

/** The report of `game` (read from the log at `logPath`), with the deck picked for it and its start rank. */
export async function buildHsReport(
  game: FinishedDeckGame,
  logPath: string,
  ranks: RanksSnapshot | null,
): Promise<HsReport> {
  const picks = await call('deck_picks', { powerLog: logPath });
  const deck = deckPickInEffect(picks, logPath, game);
  const { starLevel, legendRank } = rankAtStart(ranks, game, logPath);
  return {
    ...(game.build === null ? {} : { build: game.build }),
    gameType: game.gameType,
    formatType: game.formatType,
    deckCode: deck?.code ?? null,
    deckName: deck?.name ?? null,
    hero: game.hero,
    heroClass: game.heroClass,
    opponentHero: game.opponentHero,
    opponentClass: game.opponentClass,
    opponentName: game.opponentName,
    result: game.result,
    first: game.first,
    turns: game.turns,
    starLevel,
    legendRank,
    opponentCards: [...game.opponentCards],
    endedAt: logTimeToDate(logPath, game.endTime).toISOString(),
  };
}

/** The report without the deck's and the opponent's names, for a report sent without an account. */
export function anonymousHsReport(report: object): Record<string, unknown> {
  const rest: Record<string, unknown> = { ...report };
  delete rest.opponentName;
  delete rest.deckName;
  return rest;
}
