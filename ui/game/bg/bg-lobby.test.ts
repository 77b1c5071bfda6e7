import { describe, expect, it } from 'vitest';
import { bgTracker, feedScript } from '../fixtures/bg/logs';

describe('lobby tribes', () => {
  it('come from pool minions of one tribe in the tavern on the user’s turn, and add up over the game', () => {
    const tracker = bgTracker('solo-opening', 'hero-choice', 'hero-pick', 'lobby-tribes');
    expect(tracker.bg.state().lobbyTribes).toEqual(['MECHANICAL', 'PIRATE', 'QUILBOAR']);

    feedScript(
      tracker,
      `
      power TAG_CHANGE Entity=Me#1 tag=CURRENT_PLAYER value=1
      power TAG_CHANGE Entity=40 tag=ZONE value=REMOVEDFROMGAME
      list Count=1
    `,
    );
    expect(tracker.bg.state().lobbyTribes).toEqual(['DEMON', 'MECHANICAL', 'PIRATE', 'QUILBOAR']);
  });

  it('start empty in the next game', () => {
    const tracker = bgTracker('solo-opening', 'hero-choice', 'hero-pick', 'lobby-tribes', 'solo-opening');
    expect(tracker.bg.state().lobbyTribes).toEqual([]);
  });
});
