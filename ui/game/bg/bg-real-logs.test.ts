// The real game logs of the shared test data. The expected values were read from the files by hand (grep
// and a small awk replay of the tag changes), not taken from this tracker.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import type { BgState, FinishedBgGame, SnapshotSide } from './bg-types';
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

/** Both boards of the combat snapshot taken at the attack on line `line` (1-based), as "card attack/health". */
function boardsAt(file: string, folder: string, line: number): { me: string[]; opponent: string[] } {
  const tracker = new MatchTracker();
  const lines = readFileSync(join(folder, file), 'utf8').split('\n');
  for (const raw of lines.slice(0, line)) tracker.feed(raw.endsWith('\r') ? raw.slice(0, -1) : raw);
  const snapshot = tracker.bg.combat.record?.snapshot;
  const board = (side: SnapshotSide | undefined): string[] =>
    (side?.minions ?? []).map((m) => `${m.cardId} ${m.attack}/${m.health}`);
  return { me: board(snapshot?.me), opponent: board(snapshot?.opponent) };
}

describe('real logs', { timeout: 30_000 }, () => {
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

  // These records never take some minions off the board: the tavern's unbought minions (the keeper's, like
  // the opponent's warband) stay in play for the rest of the game, and in the 2021 record the user's
  // fighters stay too once their set-aside copies come back. The boards are the minions the combat laid
  // out (the opponent's, created in play) or copied aside (the user's), read from the lines named.
  it.each([
    {
      // game turn 14 (line 26672), opponent TB_BaconShop_HERO_02; the first attack on line 28674.
      // Opponent: 4245, 4254, 4259, 4263, 4266, 4272 created in play (lines 26699-27861); the tavern's
      // 293, 625, 2630, 4040... (lines 1578, 3616, 16613, 25573) are still in play, never removed.
      // User: the fighters whose copies are set aside on lines 28059-28619 (3831, 4000, 3931, 3988,
      // 3043, 3046, 3748).
      file: 'battlegrounds_2022.power.log',
      folder: LOGS,
      line: 28674,
      me: [
        'BG21_036 8/8',
        'BG21_036 10/10',
        'BG20_201 1/3',
        'TB_BaconUps_156 6/6',
        'BG21_027 7/4',
        'BGS_061 3/1',
        'BG20_100_G 6/2',
      ],
      opponent: [
        'BG20_102 11/9',
        'BG23_000 5/5',
        'BG20_203 5/5',
        'BG21_037 3/5',
        'BG20_303 8/8',
        'BGS_060 3/6',
      ],
    },
    {
      // game turn 8 (line 7484); the opponent's 1328 attacks first on line 8350.
      // Opponent: 1328, 1334, 1336, 1337 created in play (lines 7506-7872); 246 and 508 of the tavern
      // and 410 of the first combat are still in play.
      // User: the fighters copied aside on lines 8014-8318 (1034, 886, 888, 890, 1036, 891, 1037);
      // the fighters of earlier combats (247, 248, 360, 413, 414, 590, 591, 685, 686) never left play.
      file: 'cosmetic.power.log',
      folder: CORPUS,
      line: 8350,
      me: [
        'BG20_203 4/4',
        'BGS_039 4/4',
        'BGS_039 4/4',
        'EX1_506 3/2',
        'UNG_073 2/3',
        'EX1_506 2/1',
        'BG20_301 1/2',
      ],
      opponent: ['BG20_101 6/8', 'BGS_027 4/2', 'BG20_100 3/1', 'BG20_100 3/1'],
    },
  ])('$file: the combat snapshot at line $line holds only the minions of that combat', (c) => {
    expect(boardsAt(c.file, c.folder, c.line)).toEqual({ me: c.me, opponent: c.opponent });
  });

  // This record never sets the game's layout tag (3533), and the dummy's combat copy of a hero has no
  // PLAYER_ID: the leaderboard hero of the same card names the opponent. The boards are the keeper's
  // minions created in play during the combat, as they stand at its first ATTACK block (the user's hero
  // attacks first in these combats), read from the log by hand:
  // game turn 2 (lines 2421-2787), hero entity 464 TB_BaconShop_HERO_18 = player 6 (hero 209): 463 BGS_055 2/2;
  // game turn 6 (lines 7459-8152), hero 1192 TB_BaconShop_HERO_60 = player 8 (hero 179): 1188 BG23_009
  //   buffed to 6/7 and back to 2/5 with 1 damage from the user's BGS_019, then 1191 BG23_000 1/3;
  // game turn 8 (lines 10582-11431), hero 1699 TB_BaconShop_HERO_02 = player 4 (hero 192): 1692 BG20_102
  //   5/3, 1696 BG23_000 1/1, 1698 BGS_060 3/6.
  it('keeps the board of each opponent met at the first attack of the combat when the log has no layout tag', () => {
    const tracker = new MatchTracker();
    const lines = readFileSync(join(LOGS, 'battlegrounds_2022.power.log'), 'utf8').split('\n');
    const nextRecruit = lines.findIndex((line) => /GameState.*GameEntity tag=TURN value=9 /.test(line));
    for (const raw of lines.slice(0, nextRecruit)) tracker.feed(raw);
    const boards = new Map(
      tracker.bg
        .state()
        .opponents.filter((o) => o.board !== null)
        .map((o) => [
          o.playerId,
          {
            turn: o.board!.turn,
            minions: o.board!.minions.map((m) => `${m.cardId} ${m.attack}/${m.health}`),
          },
        ]),
    );
    // the combats of game turns 2, 4, 6 and 8 met players 6, 2, 8 and 4
    expect([...boards.keys()].sort()).toEqual([2, 4, 6, 8]);
    expect(boards.get(6)).toEqual({ turn: 1, minions: ['BGS_055 2/2'] });
    expect(boards.get(8)).toEqual({ turn: 3, minions: ['BG23_009 2/4', 'BG23_000 1/3'] });
    expect(boards.get(4)).toEqual({ turn: 4, minions: ['BG20_102 5/3', 'BG23_000 1/1', 'BGS_060 3/6'] });
  });

  it('a corpus game cut off while the user still picks a hero records nothing', () => {
    const { finished, state } = readLog('short_game.power.log', CORPUS);
    expect(finished).toEqual([]);
    expect(state.phase).toBe('hero-select');
  });
});
