// The real game logs in the shared test data. The expected values below were read from the files by hand
// (grep for CREATE_GAME, the DebugPrintGame lines, the first card revealed into a hand, the names used in
// TAG_CHANGE lines and the choices each name made), not taken from this parser. Each file holds one
// CREATE_GAME line, so one game, although the test data's README counts two in the Mercenaries log and
// in zayle.log (which does have the game information lines).
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import type { ParserTime } from './log/log-clock';
import { MatchTracker } from './match-tracker';

const LOGS = join(dirname(fileURLToPath(import.meta.url)), '../../../shared/testdata/powerlogs');

interface GameSeen {
  gameType: string | null;
  formatType: string | null;
  build: number | null;
  battlegrounds: boolean;
  deckGame: boolean;
  myPlayerId: number | null;
  /** player id -> name */
  names: Record<number, string>;
  start: ParserTime | null;
  end: ParserTime | null;
  turn: number;
  screenTurn: number;
  screenOver: boolean;
}

function seen(tracker: MatchTracker): GameSeen {
  return {
    gameType: tracker.model.gameType,
    formatType: tracker.model.formatType,
    build: tracker.model.build,
    battlegrounds: tracker.model.battlegrounds,
    deckGame: tracker.model.deckGame,
    myPlayerId: tracker.model.myPlayerId,
    names: Object.fromEntries(
      [...tracker.model.names].map(([entityId, name]) => [tracker.model.playerIds.get(entityId), name]),
    ),
    start: tracker.model.gameStart,
    end: tracker.model.lastGameEnd,
    turn: tracker.model.currentTurn,
    screenTurn: tracker.model.screen.turn,
    screenOver: tracker.model.screen.over,
  };
}

/** Feeds a whole log as the feed would (lines split at "\n", one trailing "\r" dropped), game by game. */
function readLog(file: string): GameSeen[] {
  const tracker = new MatchTracker();
  const games: GameSeen[] = [];
  let start: ParserTime | null = null;
  for (const raw of readFileSync(join(LOGS, file), 'utf8').split('\n')) {
    const line = raw.endsWith('\r') ? raw.slice(0, -1) : raw;
    // a game's values as they stand just before a new game may replace them
    if (games.length > 0 && line.includes('CREATE_GAME')) games[games.length - 1] = seen(tracker);
    tracker.feed(line);
    if (tracker.model.gameStart !== start) {
      start = tracker.model.gameStart;
      games.push(seen(tracker));
    }
  }
  if (games.length > 0) games[games.length - 1] = seen(tracker);
  return games;
}

const time = (hours: number, minutes: number, seconds: number): ParserTime => ({
  days: 0,
  hours,
  minutes,
  seconds,
});

describe('real logs', () => {
  it.each([
    {
      file: '176014_friendly_sideboard.power.log',
      game: {
        gameType: 'GT_CASUAL',
        formatType: 'FT_WILD',
        build: 174258,
        battlegrounds: false,
        deckGame: true,
        myPlayerId: 1,
        names: { 1: 'ImaSugu#1183', 2: 'MrZacoou#11790' },
        start: time(10, 48, 3),
        end: time(10, 57, 34),
        turn: 20,
        // this log has no screen lines
        screenTurn: 0,
        screenOver: false,
      },
    },
    {
      // Both names are hidden at first; the opponent's is used first. The choices show who is who:
      // JohnMcCloud#2714 kept player 2's cards, Neomega#2478 player 1's.
      file: '88998_async_player_name.power.log',
      game: {
        gameType: 'GT_RANKED',
        formatType: 'FT_STANDARD',
        build: 88998,
        battlegrounds: false,
        deckGame: true,
        myPlayerId: 1,
        names: { 1: 'Neomega#2478', 2: 'JohnMcCloud#2714' },
        start: time(16, 29, 43),
        end: time(16, 38, 48),
        turn: 21,
        screenTurn: 0,
        screenOver: false,
      },
    },
    {
      // No card is ever revealed into a hand in Mercenaries, so the user stays unknown.
      file: '93227_mercenaries_solo_pvp.power.log',
      game: {
        gameType: 'GT_MERCENARIES_PVP',
        formatType: 'FT_WILD',
        build: 93227,
        battlegrounds: false,
        deckGame: false,
        myPlayerId: null,
        names: { 1: 'The Innkeeper', 2: 'The Innkeeper', 3: 'StrongPatron#1523' },
        start: time(13, 25, 23),
        end: time(13, 34, 0),
        turn: 8,
        screenTurn: 8,
        screenOver: true,
      },
    },
    {
      file: 'battlegrounds_2022.power.log',
      game: {
        gameType: 'GT_BATTLEGROUNDS',
        formatType: 'FT_WILD',
        build: 150659,
        battlegrounds: true,
        deckGame: false,
        myPlayerId: 5,
        names: { 5: 'Laserhog#1417', 13: 'Bartender Bob' },
        start: time(7, 31, 36),
        end: time(7, 51, 19),
        turn: 22,
        screenTurn: 22,
        screenOver: true,
      },
    },
    {
      // Player 1 is logged as "UNKNOWN HUMAN PLAYER" and shows up later as XeoXed#2769.
      file: 'zayle.log',
      game: {
        gameType: 'GT_RANKED',
        formatType: 'FT_STANDARD',
        build: 30795,
        battlegrounds: false,
        deckGame: true,
        myPlayerId: 2,
        names: { 1: 'XeoXed#2769', 2: 'Mbonnin#2296' },
        start: time(16, 28, 16),
        end: time(16, 36, 42),
        turn: 18,
        screenTurn: 18,
        screenOver: true,
      },
    },
  ])('$file', ({ file, game }) => {
    expect(readLog(file)).toEqual([game]);
  });

  it('Battlegrounds: the user is the non-dummy player, Bob the dummy', () => {
    const tracker = new MatchTracker();
    for (const raw of readFileSync(join(LOGS, 'battlegrounds_2022.power.log'), 'utf8').split('\n'))
      tracker.feed(raw);
    expect([
      tracker.model.me?.id,
      tracker.model.dummy?.id,
      tracker.model.bobPlayerId,
      tracker.model.opponentPlayerId,
    ]).toEqual([14, 15, 13, 13]);
    // the chosen hero (README: TB_BaconShop_HERO_49) sits on the user's hero entity
    const hero = tracker.model.entity(Number(tracker.model.me!.tags.get('HERO_ENTITY')));
    expect(hero.cardId).toBe('TB_BaconShop_HERO_49');
  });
});
