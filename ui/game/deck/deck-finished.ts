import { heroOf, playedBy } from './deck-state';
import { UNKNOWN_PLAYER } from '../model/game-model';
import type { ParserTime } from '../log/log-clock';
import type { GameModel } from '../model/game-model';

/** The record of a finished deck game, for the match report. */
export interface FinishedDeckGame {
  gameType: string | null;
  formatType: string | null;
  hero: string;
  heroClass: string | null;
  opponentHero: string | null;
  opponentClass: string | null;
  /** Null while the game still hides it. */
  opponentName: string | null;
  result: 'win' | 'loss' | 'tie';
  first: boolean;
  /** Full turns: the game's turn count halved, rounded up. */
  turns: number;
  /** The opponent's cards played from hand that were not made by other cards, in order. */
  opponentCards: string[];
  /** End of the previous game in this log, null when this was the first. */
  searchFrom: ParserTime | null;
  startTime: ParserTime;
  endTime: ParserTime;
  build: number | null;
}

const RESULTS: ReadonlyMap<string, FinishedDeckGame['result']> = new Map([
  ['WON', 'win'],
  ['LOST', 'loss'],
  ['TIED', 'tie'],
]);

/**
 * The record of the deck game that just ended, or null when there is nothing to report: a watched
 * game, a game left before its result, or one whose user or hero never became known.
 */
export function finishedDeckGame(match: GameModel): FinishedDeckGame | null {
  const me = match.me;
  const startTime = match.gameStart;
  if (!match.deckGame || match.spectating || !me || !startTime) return null;
  const result = RESULTS.get(me.tags.get('PLAYSTATE') ?? '');
  const mine = heroOf(match, me);
  if (!result || mine.hero === null) return null;

  const opponentId = match.opponentPlayerId;
  const opponent = opponentId === null ? undefined : match.playerEntityOf(opponentId);
  const theirs = heroOf(match, opponent);
  const name = opponent ? match.names.get(opponent.id) : undefined;
  return {
    gameType: match.gameType,
    formatType: match.formatType,
    hero: mine.hero,
    heroClass: mine.heroClass,
    opponentHero: theirs.hero,
    opponentClass: theirs.heroClass,
    opponentName: name === undefined || name === UNKNOWN_PLAYER ? null : name,
    result,
    first: me.tags.get('FIRST_PLAYER') === '1',
    turns: Math.ceil(match.currentTurn / 2),
    // A card the opponent played hidden and never revealed has no card id to report.
    opponentCards:
      opponentId === null
        ? []
        : playedBy(match, opponentId)
            .filter((p) => !p.created && p.cardId !== '')
            .map((p) => p.cardId),
    searchFrom: match.lastGameEnd,
    startTime,
    endTime: match.now,
    build: match.build,
  };
}
