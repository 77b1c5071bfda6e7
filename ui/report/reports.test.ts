// Building the reports from finished games. The real-log facts were read from the files by hand: the
// BuildNumber, GameType and FormatType lines, the user's PLAYER_LEADERBOARD_PLACE and PLAYSTATE, the
// game entity's last TURN and the time of its "STATE value=COMPLETE" line.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { beforeEach, describe, expect, it } from 'vitest';
import { installBridgeDouble, type BridgeDouble } from '../bridge/double';
import type { FinishedBgGame } from '../game/bg/bg-types';
import type { FinishedDeckGame } from '../game/deck/deck-finished';
import type { ParserTime } from '../game/log/log-clock';
import { MatchTracker } from '../game/match-tracker';
import { setLanguage } from '../i18n/translate';
import { buildBgReport } from './bg-report';
import { anonymousHsReport, buildHsReport } from './hs-report';
import { rankAtStart, type RanksSnapshot } from './ranks-snapshot';

const TESTDATA = join(dirname(fileURLToPath(import.meta.url)), '../../../shared/testdata');
const logIn = (folder: string) => `/home/user/Games/Hearthstone/Logs/Hearthstone_${folder}/Power.log`;

function finishedGames(file: string) {
  const tracker = new MatchTracker();
  const bg: FinishedBgGame[] = [];
  const deck: FinishedDeckGame[] = [];
  for (const raw of readFileSync(join(TESTDATA, file), 'utf8').split('\n')) {
    tracker.feed(raw.endsWith('\r') ? raw.slice(0, -1) : raw);
    bg.push(...tracker.bg.takeFinished());
    deck.push(...tracker.deck.takeFinishedDeckGames());
  }
  return { bg, deck };
}

const at = (hours: number, minutes: number, seconds = 0, days = 0): ParserTime => ({
  days,
  hours,
  minutes,
  seconds,
});

const bgGame = (extra: Partial<FinishedBgGame> = {}): FinishedBgGame => ({
  duo: false,
  rated: true,
  hero: 'TB_BaconShop_HERO_22',
  placement: 3,
  board: [{ cardId: 'BGS_004', attack: 6, health: 7 }],
  turns: 9,
  lobbyTribes: ['MURLOC', 'DRAGON'],
  endTime: at(21, 5, 30),
  build: 200000,
  abandoned: false,
  ...extra,
});

const BG_LOG = logIn('2026_12_17_20_30_00');

let bridge: BridgeDouble;
beforeEach(() => {
  setLanguage('ru');
  bridge = installBridgeDouble('main', { app_log: () => null });
});

describe('the Battlegrounds report', () => {
  it.each<[string, Partial<FinishedBgGame>, string[], Record<string, unknown>]>([
    [
      'solo with a known build',
      {},
      ['build', 'hero', 'placement', 'board', 'turns', 'tribes', 'endedAt'],
      { build: 200000 },
    ],
    [
      'duos without a build',
      { duo: true, build: null },
      ['mode', 'hero', 'placement', 'board', 'turns', 'tribes', 'endedAt'],
      { mode: 'duo' },
    ],
  ])('%s: the fields in order, optional ones left out', (_, extra, keys, values) => {
    const report = buildBgReport(bgGame(extra), BG_LOG)!;
    expect(Object.keys(report)).toEqual(keys);
    expect(report).toMatchObject({
      ...values,
      hero: 'TB_BaconShop_HERO_22',
      placement: 3,
      board: [{ cardId: 'BGS_004', attack: 6, health: 7 }],
      turns: 9,
      tribes: ['MURLOC', 'DRAGON'],
      endedAt: new Date(2026, 11, 17, 21, 5, 30).toISOString(),
    });
  });

  it('sends nothing for an unrated game, nor for one left for the menu, and fails for a place missing', () => {
    expect(buildBgReport(bgGame({ rated: false }), BG_LOG)).toBeNull();
    expect(bridge.argsOf('app_log')).toEqual([]);

    expect(buildBgReport(bgGame({ placement: null, abandoned: true }), BG_LOG)).toBeNull();
    expect(bridge.argsOf('app_log')).toEqual([
      {
        level: 'warn',
        text: 'Матч TB_BaconShop_HERO_22 закрыт выходом в меню без места — в профиль не ушёл',
      },
    ]);
    // An unrated game left for the menu says nothing.
    expect(buildBgReport(bgGame({ placement: null, abandoned: true, rated: false }), BG_LOG)).toBeNull();
    expect(bridge.argsOf('app_log')).toHaveLength(1);

    expect(() => buildBgReport(bgGame({ placement: null }), BG_LOG)).toThrow(
      'В логе не нашлось итогового места — матч не ушёл',
    );
  });

  it('of a real game: hero 36 in eighth place on build 37060, ended 17:45:04', () => {
    const { bg } = finishedGames('bg-corpus/defeated_after_turn_three.power.log');
    expect(bg).toHaveLength(1);
    const report = buildBgReport(bg[0]!, logIn('2019_12_20_17_40_00'))!;
    expect(report).toMatchObject({
      build: 37060,
      hero: 'TB_BaconShop_HERO_36',
      placement: 8,
      endedAt: new Date(2019, 11, 20, 17, 45, 4).toISOString(),
    });
    expect('mode' in report).toBe(false);
  });
});

const ranks = (taken: Date, entries: RanksSnapshot['ranks']): RanksSnapshot => ({
  at: taken.getTime(),
  ranks: entries,
});
const LADDER: RanksSnapshot['ranks'] = [
  { format: 'wild', starLevel: 31, stars: 2, legendRank: 0 },
  { format: 'standard', starLevel: 51, stars: 0, legendRank: 1234 },
];
const DECK_LOG = logIn('2026_12_17_18_00_00');

describe('the rank a deck game started at', () => {
  const game: Parameters<typeof rankAtStart>[1] = {
    gameType: 'GT_RANKED',
    formatType: 'FT_STANDARD',
    searchFrom: at(18, 40),
    startTime: at(18, 50),
  };
  const local = (h: number, m: number, s = 0) => new Date(2026, 11, 17, h, m, s);

  it.each<
    [
      string,
      Partial<typeof game>,
      RanksSnapshot | null,
      { starLevel: number | null; legendRank: number | null },
    ]
  >([
    [
      'standard, read between the games',
      {},
      ranks(local(18, 45), LADDER),
      { starLevel: 51, legendRank: 1234 },
    ],
    [
      'read at the previous game’s very end',
      {},
      ranks(local(18, 40), LADDER),
      { starLevel: 51, legendRank: 1234 },
    ],
    ['read as the game began', {}, ranks(local(18, 50), LADDER), { starLevel: 51, legendRank: 1234 }],
    [
      'wild, no legend rank',
      { formatType: 'FT_WILD' },
      ranks(local(18, 45), LADDER),
      { starLevel: 31, legendRank: null },
    ],
    [
      'read before the previous game ended',
      {},
      ranks(local(18, 39, 59), LADDER),
      { starLevel: null, legendRank: null },
    ],
    ['read after the game began', {}, ranks(local(18, 50, 1), LADDER), { starLevel: null, legendRank: null }],
    [
      'the first game of the log, read long before',
      { searchFrom: null },
      ranks(local(9, 0), LADDER),
      { starLevel: 51, legendRank: 1234 },
    ],
    [
      'a casual game',
      { gameType: 'GT_CASUAL' },
      ranks(local(18, 45), LADDER),
      { starLevel: null, legendRank: null },
    ],
    [
      'twist without a twist rank',
      { formatType: 'FT_TWIST' },
      ranks(local(18, 45), LADDER),
      { starLevel: null, legendRank: null },
    ],
    [
      'a format without ranks',
      { formatType: 'FT_CLASSIC' },
      ranks(local(18, 45), LADDER),
      { starLevel: null, legendRank: null },
    ],
    ['no ranks read yet', {}, null, { starLevel: null, legendRank: null }],
  ])('%s', (_, extra, snapshot, expected) => {
    expect(rankAtStart(snapshot, { ...game, ...extra }, DECK_LOG)).toEqual(expected);
  });
});

describe('the deck-game report', () => {
  it('of a real ranked game: every field in order, the deck picked for it and the rank at its start', async () => {
    const { deck } = finishedGames('powerlogs/88998_async_player_name.power.log');
    expect(deck).toHaveLength(1);
    const log = logIn('2021_07_02_16_25_00');
    bridge.handle('deck_picks', () => [
      { time: '16:20:00', name: 'Старая', code: 'AAEold' },
      { time: '16:29:10', name: 'Маг на секретах', code: 'AAEmage' },
      { time: '16:45:00', name: 'Следующая', code: 'AAEnext' },
    ]);
    const snapshot = ranks(new Date(2021, 6, 2, 16, 27), LADDER);
    const report = await buildHsReport(deck[0]!, log, snapshot);
    expect(bridge.argsOf('deck_picks')).toEqual([{ powerLog: log }]);
    expect(Object.keys(report)).toEqual([
      'build',
      'gameType',
      'formatType',
      'deckCode',
      'deckName',
      'hero',
      'heroClass',
      'opponentHero',
      'opponentClass',
      'opponentName',
      'result',
      'first',
      'turns',
      'starLevel',
      'legendRank',
      'opponentCards',
      'endedAt',
    ]);
    expect(report).toMatchObject({
      build: 88998,
      gameType: 'GT_RANKED',
      formatType: 'FT_STANDARD',
      deckCode: 'AAEmage',
      deckName: 'Маг на секретах',
      hero: 'HERO_02c',
      opponentHero: 'HERO_07c',
      opponentName: 'JohnMcCloud#2714',
      result: 'win',
      turns: 11,
      starLevel: 51,
      legendRank: 1234,
      endedAt: new Date(2021, 6, 2, 16, 38, 48).toISOString(),
    });

    const anonymous = anonymousHsReport(report);
    expect(Object.keys(anonymous)).toEqual(
      Object.keys(report).filter((key) => key !== 'opponentName' && key !== 'deckName'),
    );
    expect(report.opponentName).toBe('JohnMcCloud#2714');
  });

  it('of a real casual game: no deck picked, no rank even with ranks read just before', async () => {
    const { deck } = finishedGames('powerlogs/176014_friendly_sideboard.power.log');
    expect(deck).toHaveLength(1);
    bridge.handle('deck_picks', () => []);
    const snapshot = ranks(new Date(2023, 2, 10, 10, 47), LADDER);
    const report = await buildHsReport(deck[0]!, logIn('2023_03_10_10_40_00'), snapshot);
    expect(report).toMatchObject({
      gameType: 'GT_CASUAL',
      formatType: 'FT_WILD',
      deckCode: null,
      deckName: null,
      starLevel: null,
      legendRank: null,
      endedAt: new Date(2023, 2, 10, 10, 57, 34).toISOString(),
    });
  });
});
