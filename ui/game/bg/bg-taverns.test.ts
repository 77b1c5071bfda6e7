import { describe, expect, it } from 'vitest';
import { bgTracker, feedScript } from '../fixtures/bg/logs';

const PICKED = ['solo-opening', 'hero-choice', 'hero-pick'];

describe('tavern history', () => {
  it('keeps the first turn of each tier and splits the triples by the tier they were made at', () => {
    const opponents = bgTracker(...PICKED, 'tavern-history').bg.state().opponents;
    expect(opponents).toEqual([
      {
        playerId: 3,
        heroes: ['TB_BaconShop_HERO_62'],
        board: null,
        taverns: [
          { tier: 1, turn: 1, triples: 0 },
          { tier: 2, turn: 3, triples: 0 },
          { tier: 3, turn: 5, triples: 1 },
          { tier: 4, turn: 6, triples: 1 },
        ],
      },
      {
        playerId: 7,
        heroes: ['TB_BaconShop_HERO_57', 'TB_BaconShop_HERO_18'],
        board: null,
        taverns: [
          { tier: 1, turn: 1, triples: 0 },
          { tier: 2, turn: 2, triples: 0 },
        ],
      },
    ]);
  });

  it('counts a triple made before the hero has a tier at tier 1', () => {
    const tracker = bgTracker(...PICKED);
    feedScript(
      tracker,
      `
      power TAG_CHANGE Entity=30 tag=PLAYER_TRIPLES value=1
      power TAG_CHANGE Entity=30 tag=PLAYER_TECH_LEVEL value=2
      power TAG_CHANGE Entity=30 tag=PLAYER_TRIPLES value=3
    `,
    );
    expect(tracker.bg.state().opponents[0]!.taverns).toEqual([
      { tier: 1, turn: 1, triples: 1 },
      { tier: 2, turn: 1, triples: 2 },
    ]);
  });

  it('ignores heroes of no player and players without a leaderboard hero', () => {
    const tracker = bgTracker(...PICKED);
    feedScript(
      tracker,
      `
      power FULL_ENTITY - Creating ID=33 CardID=TB_BaconShop_HERO_02
      power     tag=CARDTYPE value=HERO
      power     tag=PLAYER_TECH_LEVEL value=3
      power     tag=PLAYER_LEADERBOARD_PLACE value=4
    `,
    );
    expect(tracker.bg.state().opponents.map((o) => o.playerId)).toEqual([3, 7]);
  });
});
