// The report of a finished rated Battlegrounds game, in the field order the service reads.
import { appLog } from '../app/program-log';
import type { BoardMinion, FinishedBgGame } from '../game/bg/bg-types';
import { logTimeToDate } from '../game/log/log-clock';

export interface BgReport {
  build?: number;
  mode?: 'duo';
  hero: string;
  placement: number;
  board: BoardMinion[];
  turns: number;
  tribes: string[];
  endedAt: string;
}

/**
 * The report of `game` (read from the log at `logPath`), or null when there is none to send: an unrated
 * game, or one the user left for the menu before it gave a place. Throws when a finished game has no
 * place in the log.
 */
export function buildBgReport(game: FinishedBgGame, logPath: string): BgReport | null {
  if (!game.rated) return null;
  if (game.placement === null) {
    if (game.abandoned) {
      void appLog('warn', `Матч ${game.hero} закрыт выходом в меню без места — в профиль не ушёл`);
      return null;
    }
    throw new Error('В логе не нашлось итогового места — матч не ушёл');
  }
  return {
    ...(game.build === null ? {} : { build: game.build }),
    ...(game.duo ? { mode: 'duo' as const } : {}),
    hero: game.hero,
    placement: game.placement,
    board: game.board.map(({ cardId, attack, health }) => ({ cardId, attack, health })),
    turns: game.turns,
    tribes: [...game.lobbyTribes],
    endedAt: logTimeToDate(logPath, game.endTime).toISOString(),
  };
}
