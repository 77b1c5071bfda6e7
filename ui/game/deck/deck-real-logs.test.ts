// The finished deck games of the real logs in the shared test data. The expected values were read from
// the files by hand: the players' HERO_ENTITY and the heroes' FULL_ENTITY lines (none of these builds
// gives a hero a CLASS tag), the PLAYSTATE and FIRST_PLAYER lines, the last TURN, the names, and the
// opponent's cards whose ZONE went from HAND to PLAY or SECRET, less those with a CREATOR.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import type { FinishedDeckGame } from './deck-finished';
import type { ParserTime } from '../log/log-clock';
import { MatchTracker } from '../match-tracker';

const LOGS = join(dirname(fileURLToPath(import.meta.url)), '../../../../shared/testdata/powerlogs');

/** Feeds a whole log as the feed would, taking the finished deck games after every line. */
function finishedGames(file: string): FinishedDeckGame[] {
  const tracker = new MatchTracker();
  const games: FinishedDeckGame[] = [];
  for (const raw of readFileSync(join(LOGS, file), 'utf8').split('\n')) {
    tracker.feed(raw.endsWith('\r') ? raw.slice(0, -1) : raw);
    games.push(...tracker.deck.takeFinishedDeckGames());
  }
  return games;
}

const time = (hours: number, minutes: number, seconds: number): ParserTime => ({
  days: 0,
  hours,
  minutes,
  seconds,
});

describe('finished deck games of real logs', () => {
  it.each<{ file: string; game: FinishedDeckGame }>([
    {
      file: '176014_friendly_sideboard.power.log',
      game: {
        gameType: 'GT_CASUAL',
        formatType: 'FT_WILD',
        hero: 'HERO_04y',
        heroClass: null,
        opponentHero: 'HERO_09',
        opponentClass: null,
        opponentName: 'MrZacoou#11790',
        result: 'win',
        first: true,
        turns: 10,
        // The Coin (GAME_005) and the token ONY_005tb12 have a creator
        opponentCards: [
          'RLK_915',
          'RLK_915',
          'DMF_532',
          'TSC_069',
          'CORE_SW_441',
          'DMF_532',
          'RLK_829',
          'ONY_005',
          'AV_325',
          'SCH_259',
          'AV_325',
        ],
        searchFrom: null,
        startTime: time(10, 48, 3),
        endTime: time(10, 57, 34),
        build: 174258,
      },
    },
    {
      // both names hidden at first; the user (player 1) is Neomega#2478
      file: '88998_async_player_name.power.log',
      game: {
        gameType: 'GT_RANKED',
        formatType: 'FT_STANDARD',
        hero: 'HERO_02c',
        heroClass: null,
        opponentHero: 'HERO_07c',
        opponentClass: null,
        opponentName: 'JohnMcCloud#2714',
        result: 'win',
        first: true,
        turns: 11,
        // DMF_118t was corrupted in the hidden hand and first shown as played
        opponentCards: [
          'YOP_032',
          'SCH_700',
          'BAR_065',
          'YOP_003',
          'WC_035',
          'DMF_117',
          'BAR_918',
          'CORE_ICC_055',
          'BAR_065',
          'DMF_118t',
          'YOP_032',
        ],
        searchFrom: null,
        startTime: time(16, 29, 43),
        endTime: time(16, 38, 48),
        build: 88998,
      },
    },
    {
      // the user is player 2 (Mbonnin#2296), who went second and conceded
      file: 'zayle.log',
      game: {
        gameType: 'GT_RANKED',
        formatType: 'FT_STANDARD',
        hero: 'HERO_09',
        heroClass: null,
        opponentHero: 'HERO_02',
        opponentClass: null,
        opponentName: 'XeoXed#2769',
        result: 'loss',
        first: false,
        turns: 9,
        opponentCards: [
          'TRL_352',
          'DAL_433',
          'BOT_533',
          'BOT_407',
          'EX1_238',
          'GIL_600',
          'TRL_352',
          'EX1_238',
          'CS2_042',
        ],
        searchFrom: null,
        startTime: time(16, 28, 16),
        endTime: time(16, 36, 42),
        build: 30795,
      },
    },
  ])('$file', ({ file, game }) => {
    expect(finishedGames(file)).toEqual([game]);
  });

  it('a Mercenaries log has no deck game', () => {
    expect(finishedGames('93227_mercenaries_solo_pvp.power.log')).toEqual([]);
  });
});
