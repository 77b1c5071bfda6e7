import { describe, expect, it } from 'vitest';
import { heroBase } from './bg-state';
import { bgTracker, feedLogs, feedScript } from '../fixtures/bg/logs';

const PICKED = ['solo-opening', 'hero-choice', 'hero-pick'];

describe('hero selection', () => {
  it('offers the heroes in hand by position and knows no hero until one is picked', () => {
    const tracker = bgTracker('solo-opening', 'hero-choice');
    expect(tracker.bg.state()).toMatchObject({
      active: true,
      duo: false,
      phase: 'hero-select',
      choosing: true,
      offeredHeroes: ['BG20_HERO_283', 'TB_BaconShop_HERO_49_SKIN_A2'],
      hero: null,
      heroBase: null,
    });

    feedLogs(tracker, 'hero-pick');
    expect(tracker.bg.state()).toMatchObject({
      phase: 'recruit',
      choosing: false,
      offeredHeroes: [],
      hero: 'TB_BaconShop_HERO_49_SKIN_A2',
      heroBase: 'TB_BaconShop_HERO_49',
      turn: 1,
      placement: 1,
    });
  });

  it.each([
    ['TB_BaconShop_HERO_49_SKIN_A2', 'TB_BaconShop_HERO_49'],
    ['BG20_HERO_283_SKIN_C2G', 'BG20_HERO_283'],
    ['BG20_HERO_283', 'BG20_HERO_283'],
    ['TB_BaconShop_HERO_49_SKIN_a2', 'TB_BaconShop_HERO_49_SKIN_a2'],
    ['TB_BaconShop_HERO_49_SKIN_', 'TB_BaconShop_HERO_49_SKIN_'],
    ['TB_BaconShop_HERO_49_SKIN_A2_G', 'TB_BaconShop_HERO_49_SKIN_A2_G'],
  ])('takes the skin off %s', (hero, base) => {
    expect(heroBase(hero)).toBe(base);
  });

  it('records nothing for a game that ends during hero selection', () => {
    const tracker = bgTracker('solo-opening', 'hero-choice', 'game-over');
    expect(tracker.bg.state().phase).toBe('over');
    expect(tracker.bg.takeFinished()).toEqual([]);
  });
});

describe('recruit turn', () => {
  it('shows the tavern keeper’s offer, the user’s gold, board and hand', () => {
    const tracker = bgTracker(...PICKED, 'recruit-shop');
    expect(tracker.bg.state()).toMatchObject({
      phase: 'recruit',
      shopOnScreen: true,
      shop: ['BG23_000', 'BGS_055', 'BG28_500'],
      tavernTier: 1,
      gold: 1,
      board: ['BGS_061'],
      hand: ['BG28_600', 'BG21_014'],
    });
  });

  it('offers trinkets from an open choice while the screen is at the game’s turn, and hides the shop', () => {
    const tracker = bgTracker(...PICKED, 'recruit-shop', 'trinket-offer');
    expect(tracker.bg.state()).toMatchObject({
      choosing: true,
      shopOnScreen: false,
      offeredTrinkets: ['BG30_MagicItem_410', 'BG30_MagicItem_994'],
    });

    feedScript(tracker, 'power TAG_CHANGE Entity=GameEntity tag=TURN value=3');
    expect(tracker.bg.state()).toMatchObject({ phase: 'recruit', offeredTrinkets: [], shopOnScreen: false });

    feedScript(
      tracker,
      `
      screen TAG_CHANGE Entity=GameEntity tag=TURN value=3
      chosen id=2 Player=Me#1 EntitiesCount=1
    `,
    );
    expect(tracker.bg.state()).toMatchObject({ choosing: false, offeredTrinkets: [], shopOnScreen: true });
  });

  it('offers no trinkets from a choice of other cards', () => {
    const tracker = bgTracker(...PICKED, 'recruit-shop');
    feedScript(
      tracker,
      `
      choices id=3 Player=Me#1 TaskList=9 ChoiceType=GENERAL CountMin=1 CountMax=1
      choices   Entities[0]=[entityName=BG30_MagicItem_410 id=45 zone=SETASIDE zonePos=0 cardId=BG30_MagicItem_410 player=5]
      choices   Entities[1]=[entityName=BGS_055 id=40 zone=PLAY zonePos=2 cardId=BGS_055 player=13]
    `,
    );
    feedLogs(tracker, 'trinket-offer');
    // the first open choice is not all trinkets: the trinket choice opened after it answers
    expect(tracker.bg.state().offeredTrinkets).toEqual(['BG30_MagicItem_410', 'BG30_MagicItem_994']);
  });
});

describe('the end of a game', () => {
  it('waits for the screen, then fixes the placement and queues one record', () => {
    const tracker = bgTracker(...PICKED, 'recruit-shop', 'combat');
    feedScript(
      tracker,
      `
      @10:20:00 power TAG_CHANGE Entity=20 tag=PLAYER_LEADERBOARD_PLACE value=4
      power TAG_CHANGE Entity=GameEntity tag=STATE value=COMPLETE
    `,
    );
    expect(tracker.bg.state().phase).toBe('combat');
    feedScript(tracker, 'screen TAG_CHANGE Entity=GameEntity tag=STATE value=COMPLETE');
    expect(tracker.bg.state()).toMatchObject({ phase: 'over', placement: 4, combat: null });

    expect(tracker.bg.takeFinished()).toEqual([
      {
        duo: false,
        rated: true,
        hero: 'TB_BaconShop_HERO_49_SKIN_A2',
        placement: 4,
        board: [
          { cardId: 'BGS_061', attack: 2, health: 1 },
          { cardId: 'BGS_019', attack: 1, health: 2 },
        ],
        turns: 1,
        lobbyTribes: [],
        endTime: { days: 0, hours: 10, minutes: 20, seconds: 0 },
        build: 150659,
        abandoned: false,
      },
    ]);
    expect(tracker.bg.takeFinished()).toEqual([]);
  });

  it('takes the place of the user’s hero that changed last, and keeps records across a new game', () => {
    const tracker = bgTracker(...PICKED, 'game-over');
    feedLogs(tracker, 'solo-opening');
    const [record] = tracker.bg.takeFinished();
    expect(record).toMatchObject({ placement: 4, board: [], abandoned: false });
    // the new game's user still has the placeholder hero
    expect(tracker.bg.state()).toMatchObject({
      placement: null,
      hero: 'TB_BaconShop_HERO_PH',
      opponents: [],
    });
  });

  it.each([
    ['a game against the AI is not rated', 'GT_BATTLEGROUNDS_AI_VS_AI', false],
    ['a friendly game is not rated', 'GT_BATTLEGROUNDS_FRIENDLY', false],
    ['a duo is rated', 'GT_BATTLEGROUNDS_DUO', true],
  ])('%s', (_, type, rated) => {
    const tracker = bgTracker('solo-opening');
    feedScript(tracker, `game GameType=${type}`);
    feedLogs(tracker, 'hero-choice', 'hero-pick', 'game-over');
    expect(tracker.bg.takeFinished().map((r) => r.rated)).toEqual([rated]);
  });

  it('records nothing while spectating', () => {
    const tracker = bgTracker(...PICKED);
    tracker.feed('D 10:00:30.1 Spectator - Begin Spectating');
    feedLogs(tracker, 'game-over');
    expect(tracker.bg.takeFinished()).toEqual([]);
  });
});

describe('leaving a game early', () => {
  it('records the game as left with the current place, once, and shows it over', () => {
    const tracker = bgTracker(...PICKED, 'recruit-shop');
    feedScript(tracker, '@10:05:00 power TAG_CHANGE Entity=20 tag=PLAYER_LEADERBOARD_PLACE value=6');
    tracker.bg.abandon();
    tracker.bg.abandon();
    expect(tracker.bg.takeFinished()).toEqual([
      expect.objectContaining({
        hero: 'TB_BaconShop_HERO_49_SKIN_A2',
        placement: 6,
        turns: 1,
        endTime: { days: 0, hours: 10, minutes: 5, seconds: 0 },
        abandoned: true,
      }),
    ]);
    expect(tracker.bg.state()).toMatchObject({ phase: 'over', placement: 6 });
    expect(tracker.model.abandoned).toBe(true);
  });

  it.each([
    ['during hero selection', ['solo-opening', 'hero-choice']],
    ['after the game ended', [...PICKED, 'game-over']],
  ])('records nothing %s', (_, logs) => {
    const tracker = bgTracker(...logs);
    tracker.bg.takeFinished();
    tracker.bg.abandon();
    expect(tracker.bg.takeFinished()).toEqual([]);
    expect(tracker.model.abandoned).toBe(false);
  });

  it('records nothing outside Battlegrounds', () => {
    const tracker = bgTracker(...PICKED);
    feedScript(tracker, 'game GameType=GT_RANKED');
    tracker.bg.abandon();
    expect(tracker.bg.takeFinished()).toEqual([]);
    expect(tracker.bg.state()).toMatchObject({ active: false, opponents: [] });
  });
});
