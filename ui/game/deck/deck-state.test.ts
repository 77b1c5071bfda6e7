import { describe, expect, it } from 'vitest';
import { cardScript, logLine, RANKED_START } from '../fixtures/log-lines';
import { block, DECK_GAME, deckTracker, described, feed } from '../fixtures/deck/deck-game';

describe('deck view sides', () => {
  const tracker = deckTracker(
    DECK_GAME,
    `
    power TAG_CHANGE Entity=10 tag=ZONE_POSITION value=2
    ${cardScript(20, '', { CONTROLLER: 1, ZONE: 'DECK' })}
    ${cardScript(21, '', { CONTROLLER: 1, ZONE: 'DECK' })}
    ${cardScript(22, '', { CONTROLLER: 1, ZONE: 'DECK' })}
    power SHOW_ENTITY - Updating Entity=22 CardID=EX1_001
    power     tag=CARDTYPE value=MINION
    power     tag=ZONE value=HAND
    power     tag=ZONE_POSITION value=1
    power CHANGE_ENTITY - Updating Entity=22 CardID=EX1_001t
    ${cardScript(23, 'CREATED', { CONTROLLER: 1, CARDTYPE: 'SPELL', ZONE: 'HAND', ZONE_POSITION: 3, CREATOR: 10 })}
    ${cardScript(24, 'HERO_CARD', { CONTROLLER: 1, CARDTYPE: 'HERO', COST: 7, ZONE: 'REMOVEDFROMGAME' })}
    ${cardScript(25, 'ENCHANT', { CONTROLLER: 1, CARDTYPE: 'ENCHANTMENT', ZONE: 'PLAY' })}
    ${cardScript(41, '', { CONTROLLER: 2, ZONE: 'HAND', ZONE_POSITION: 3 })}
    ${cardScript(42, '', { CONTROLLER: 2, ZONE: 'HAND', ZONE_POSITION: 1 })}
    ${cardScript(43, '', { CONTROLLER: 2, ZONE: 'HAND', ZONE_POSITION: 2 })}
    ${cardScript(44, '', { CONTROLLER: 2, CARDTYPE: 'MINION', ZONE: 'HAND' })}
    ${cardScript(45, 'OPP_TOKEN', { CONTROLLER: 2, CARDTYPE: 'SPELL', ZONE: 'HAND', CREATOR: 5 })}
    ${cardScript(46, '', { CONTROLLER: 2, CARDTYPE: 'MINION', ZONE: 'HAND' })}
    power TAG_CHANGE Entity=GameEntity tag=TURN value=2
    power SHOW_ENTITY - Updating Entity=44 CardID=OPP_MINION
    power     tag=ZONE value=PLAY
    power TAG_CHANGE Entity=45 tag=ZONE value=PLAY
    power SHOW_ENTITY - Updating Entity=46 CardID=STOLEN
    power     tag=ZONE value=PLAY
    power TAG_CHANGE Entity=GameEntity tag=TURN value=3
    power TAG_CHANGE Entity=46 tag=CONTROLLER value=1
    ${cardScript(50, '', { CONTROLLER: 2, ZONE: 'HAND', SECRET: 1, CLASS: 'HUNTER' })}
    ${cardScript(51, '', { CONTROLLER: 2, ZONE: 'HAND', SECRET: 1 })}
    power TAG_CHANGE Entity=51 tag=ZONE value=SECRET
    ${block('PLAY', described(10, 'CS2_029', 1, 'HAND'), '0', 'power TAG_CHANGE Entity=10 tag=ZONE value=PLAY')}
    power TAG_CHANGE Entity=50 tag=ZONE value=SECRET
  `,
  );
  const state = tracker.deck.deckState();

  it('give each hero and its class', () => {
    expect([state.me.hero, state.me.heroClass, state.opponent.hero, state.opponent.heroClass]).toEqual([
      'HERO_08',
      'MAGE',
      'HERO_05',
      'HUNTER',
    ]);
  });

  it('count the deck and the hand; hidden cards of a hand are empty card ids, by position', () => {
    expect([state.me.deckCount, state.me.handCount]).toEqual([2, 2]);
    expect(state.me.hand).toEqual(['EX1_001t', 'CREATED']);
    expect([state.opponent.deckCount, state.opponent.handCount]).toEqual([0, 3]);
    expect(state.opponent.hand).toEqual(['', '', '']);
  });

  it('list the cards out of the deck under the card id they had there, not created ones', () => {
    // 10 is the spell played from the starting hand, 46 the opponent's minion now the user's
    expect(state.me.drawn).toEqual(['CS2_029', 'EX1_001', 'HERO_CARD', 'STOLEN']);
    expect(state.opponent.drawn).toEqual(['OPP_MINION']);
  });

  it("list the plays that are still the player's, with their turn and whether they were created", () => {
    expect(state.me.played).toEqual([
      { cardId: 'STOLEN', turn: 2, created: false },
      { cardId: 'CS2_029', turn: 3, created: false },
    ]);
    expect(state.opponent.played).toEqual([
      { cardId: 'OPP_MINION', turn: 2, created: false },
      { cardId: 'OPP_TOKEN', turn: 2, created: true },
      { cardId: '', turn: 3, created: false },
      { cardId: '', turn: 3, created: false },
    ]);
  });

  it('list the secrets in play by entity with the events made before each', () => {
    expect(state.opponent.secrets).toEqual([
      { entity: 50, cardClass: 'HUNTER', since: 3 },
      { entity: 51, cardClass: null, since: 1 },
    ]);
    expect(state.secretEvents.map((e) => e.kind)).toEqual(['myDraw', 'cardPlayed', 'spellPlayed']);
  });
});

describe('deck view flags', () => {
  const ended = 'power TAG_CHANGE Entity=GameEntity tag=STATE value=COMPLETE';
  it.each([
    ['a game under way', [DECK_GAME], true],
    ['a game the user watches', ['Start Spectator Game', DECK_GAME], false],
    ['a game that has ended', [DECK_GAME, ended], false],
    ['a game whose user is not known yet', [RANKED_START], false],
    ['a Battlegrounds game', [DECK_GAME.replace('GT_RANKED', 'GT_BATTLEGROUNDS')], false],
  ])('%s is active: %s', (_, texts, active) => {
    const tracker = deckTracker();
    for (const text of texts) {
      if (text.startsWith('Start')) tracker.feed(logLine('GameState.DebugPrintPower()', text));
      else feed(tracker, text);
    }
    expect(tracker.deck.deckState().active).toBe(active);
  });

  it('the mulligan lasts while the game is in it and the user has not chosen', () => {
    const tracker = deckTracker(
      DECK_GAME,
      `power TAG_CHANGE Entity=GameEntity tag=STEP value=BEGIN_MULLIGAN
       power TAG_CHANGE Entity=2 tag=MULLIGAN_STATE value=INPUT`,
    );
    expect(tracker.deck.deckState().mulligan).toBe(true);
    feed(tracker, 'power TAG_CHANGE Entity=2 tag=MULLIGAN_STATE value=DEALING');
    expect(tracker.deck.deckState().mulligan).toBe(false);
  });

  it('sides are empty while the user is unknown', () => {
    const me = deckTracker(
      RANKED_START,
      cardScript(20, 'X', { CONTROLLER: 1, ZONE: 'DECK' }),
    ).deck.deckState().me;
    expect(me).toEqual({
      hero: null,
      heroClass: null,
      deckCount: 0,
      handCount: 0,
      drawn: [],
      played: [],
      hand: [],
      secrets: [],
      secretsRevealed: [],
      boardDamage: { damage: 0, infinite: false },
      deckMarked: [],
    });
  });
});

describe('deck view board damage', () => {
  it("reads each side's board from the screen lines, with whose turn it is there", () => {
    const onScreen = (id: number, player: number, atk: number) => `
      screen FULL_ENTITY - Updating [entityName=M id=${id} zone=PLAY zonePos=1 cardId=M player=${player}] CardID=M
      screen     tag=CONTROLLER value=${player}
      screen     tag=CARDTYPE value=MINION
      screen     tag=ZONE value=PLAY
      screen     tag=ATK value=${atk}
      screen     tag=NUM_TURNS_IN_PLAY value=1
      screen     tag=NUM_ATTACKS_THIS_TURN value=1`;
    const tracker = deckTracker(
      DECK_GAME,
      `screen CREATE_GAME
       screen GameEntity EntityID=1
       screen     tag=TURN value=3`,
      onScreen(30, 1, 2),
      onScreen(40, 2, 5),
      // the model is ahead of the screen: its minions do not count yet
      cardScript(31, 'AHEAD', {
        CONTROLLER: 1,
        CARDTYPE: 'MINION',
        ZONE: 'PLAY',
        ATK: 9,
        NUM_TURNS_IN_PLAY: 1,
      }),
    );
    const state = tracker.deck.deckState();
    // game turn 3 is the user's (who went first): the minion has attacked; the opponent's can next turn
    expect([state.me.boardDamage.damage, state.opponent.boardDamage.damage]).toEqual([0, 5]);
  });
});
