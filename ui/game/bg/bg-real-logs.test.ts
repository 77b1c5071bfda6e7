// The real game logs of the shared test data. The expected values were read from the files by hand (grep
// and a small awk replay of the tag changes), not taken from this tracker.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import type { BgState, FinishedBgGame } from './bg-types';
import { MatchTracker } from '../match-tracker';

const TESTDATA = join(dirname(fileURLToPath(import.meta.url)), '../../../../shared/testdata');
const LOGS = join(TESTDATA, 'powerlogs');
const CORPUS = join(TESTDATA, 'bg-corpus');

/** Feeds a whole log, taking the finished games as the feed does after each chunk. */
function readLog(file: string, folder = LOGS): { finished: FinishedBgGame[]; state: BgState } {
  const tracker = new MatchTracker();
  const finished: FinishedBgGame[] = [];
  const lines = readFileSync(join(folder, file), 'utf8').split('\n');
  for (let i = 0; i < lines.length; i++) {
    const raw = lines[i]!;
    tracker.feed(raw.endsWith('\r') ? raw.slice(0, -1) : raw);
    if (i % 5000 === 0) finished.push(...tracker.bg.takeFinished());
  }
  finished.push(...tracker.bg.takeFinished());
  return { finished, state: tracker.bg.state() };
}

describe('real logs', () => {
  it('a solo Battlegrounds game: hero 49, fourth place, after the user’s 11th turn (22 game turns)', () => {
    const { finished, state } = readLog('battlegrounds_2022.power.log');
    expect(finished).toEqual([
      {
        duo: false,
        rated: true,
        hero: 'TB_BaconShop_HERO_49',
        placement: 4,
        // the user's minions in play when the user's last recruit turn ended (line 75844)
        board: [
          { cardId: 'BG21_036_G', attack: 78, health: 78 },
          { cardId: 'BGS_127', attack: 22, health: 25 },
          { cardId: 'BGS_127', attack: 23, health: 25 },
          { cardId: 'BG20_201', attack: 1, health: 3 },
          { cardId: 'BGS_119', attack: 19, health: 16 },
          { cardId: 'BGS_120', attack: 15, health: 13 },
          { cardId: 'BGS_104', attack: 4, health: 4 },
        ],
        turns: 11,
        // the pool flag is set only on minions already removed from the game, never in the tavern
        lobbyTribes: [],
        endTime: { days: 0, hours: 7, minutes: 51, seconds: 19 },
        build: 150659,
        abandoned: false,
      },
    ]);

    expect(state).toMatchObject({ active: true, phase: 'over', hero: 'TB_BaconShop_HERO_49', placement: 4 });
    expect(state.opponents.map((o) => [o.playerId, o.heroes])).toEqual([
      [2, ['TB_BaconShop_HERO_62']],
      [7, ['TB_BaconShop_HERO_57']],
      [3, ['TB_BaconShop_HERO_94']],
      [1, ['BG20_HERO_202']],
      [8, ['TB_BaconShop_HERO_60']],
      [4, ['TB_BaconShop_HERO_02']],
      [6, ['TB_BaconShop_HERO_18']],
    ]);
    // player 2 (hero entity 101); its sixth triple comes just after the game's end
    expect(state.opponents[0]!.taverns).toEqual([
      { tier: 1, turn: 1, triples: 0 },
      { tier: 2, turn: 4, triples: 0 },
      { tier: 3, turn: 5, triples: 1 },
      { tier: 4, turn: 6, triples: 2 },
      { tier: 5, turn: 8, triples: 3 },
    ]);
  });

  it.each([
    '176014_friendly_sideboard.power.log',
    '88998_async_player_name.power.log',
    '93227_mercenaries_solo_pvp.power.log',
    // a ranked game of an old build (GameType=GT_RANKED)
    'zayle.log',
  ])('%s records no Battlegrounds game', (file) => {
    const { finished, state } = readLog(file);
    expect(finished).toEqual([]);
    expect(state.active).toBe(false);
  });

  // The facts of the corpus's README (read from the games' records): hero, final place, and the user's
  // turns, half the game entity's last TURN rounded up. Before 2020 the players carry no TURN tag.
  it.each([
    ['7_rounds_no_friendly_minions', 'TB_BaconShop_HERO_11', 7, 16],
    ['a.f.kay', 'TB_BaconShop_HERO_16', 7, 20],
    ['combatrounds6-10_have_8_friendly_minions', 'TB_BaconShop_HERO_22', 7, 20],
    ['cosmetic', 'TB_BaconShop_HERO_49_SKIN_A', 8, 20],
    ['defeated_after_turn_three', 'TB_BaconShop_HERO_36', 8, 6],
    ['four_turn_game_FREEZE', 'TB_BaconShop_HERO_01', 8, 7],
    ['no_combat_minions_both_players', 'TB_BaconShop_HERO_40', 7, 3],
    ['no_opponent_first_turn_minion', 'TB_BaconShop_HERO_45', 8, 15],
    ['reconnect', 'TB_BaconShop_HERO_56', 6, 24],
    ['send_choices_conflict', 'TB_BaconShop_HERO_42', 6, 18],
    ['shopping', 'TB_BaconShop_HERO_23', 7, 15],
    ['zero_turn_game', 'TB_BaconShop_HERO_12', 8, 0],
  ] as const)('%s: hero %s, place %i after %i game turns', (name, hero, placement, gameTurns) => {
    const { finished } = readLog(`${name}.power.log`, CORPUS);
    expect(finished.map((g) => [g.hero, g.placement, g.turns])).toEqual([
      [hero, placement, Math.ceil(gameTurns / 2)],
    ]);
  });

  it('a corpus game cut off while the user still picks a hero records nothing', () => {
    const { finished, state } = readLog('short_game.power.log', CORPUS);
    expect(finished).toEqual([]);
    expect(state.phase).toBe('hero-select');
  });
});
