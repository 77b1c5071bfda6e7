import { describe, expect, it } from 'vitest';
import { cardScript, logLine } from '../fixtures/log-lines';
import { DECK_GAME, deckTracker, feed } from '../fixtures/deck/deck-game';
import type { ParserTime } from '../log/log-clock';

const at = (hours: number, minutes: number, seconds = 0, days = 0): ParserTime => ({
  days,
  hours,
  minutes,
  seconds,
});

/** Game turn 5: the opponent (named late) played a card of its deck, a created one and a secret never shown. */
const OPPONENT_PLAYS = `
  ${cardScript(44, '', { CONTROLLER: 2, CARDTYPE: 'MINION', ZONE: 'HAND' })}
  ${cardScript(45, 'OPP_TOKEN', { CONTROLLER: 2, CARDTYPE: 'SPELL', ZONE: 'HAND', CREATOR: 5 })}
  ${cardScript(46, '', { CONTROLLER: 2, ZONE: 'HAND', SECRET: 1 })}
  power TAG_CHANGE Entity=Opp#2 tag=CURRENT_PLAYER value=1
  power SHOW_ENTITY - Updating Entity=44 CardID=OPP_MINION
  power     tag=ZONE value=PLAY
  power TAG_CHANGE Entity=45 tag=ZONE value=PLAY
  power TAG_CHANGE Entity=46 tag=ZONE value=SECRET
  power TAG_CHANGE Entity=GameEntity tag=TURN value=5
`;

function ending(mine: string, theirs: string, time: string): string {
  return `
    @${time} power TAG_CHANGE Entity=Me#1 tag=PLAYSTATE value=${mine}
    power TAG_CHANGE Entity=3 tag=PLAYSTATE value=${theirs}
    power TAG_CHANGE Entity=GameEntity tag=STATE value=COMPLETE
  `;
}

describe('finished deck games', () => {
  it('are queued at the end of each game, kept across a new game and taken once', () => {
    const tracker = deckTracker(DECK_GAME, OPPONENT_PLAYS, ending('WON', 'LOST', '10:05:00'));
    // the second game: the opponent goes first and never shows its name
    const second = DECK_GAME.replace('tag=FIRST_PLAYER', 'tag=OTHER').replace(
      'power CREATE_GAME',
      '@10:07:00 power CREATE_GAME',
    );
    feed(
      tracker,
      second,
      'power TAG_CHANGE Entity=GameEntity tag=TURN value=2',
      ending('TIED', 'TIED', '10:15:30'),
    );
    const common = {
      gameType: 'GT_RANKED',
      formatType: 'FT_STANDARD',
      hero: 'HERO_08',
      heroClass: 'MAGE',
      opponentHero: 'HERO_05',
      opponentClass: 'HUNTER',
      build: 12345,
    };
    expect(tracker.deck.takeFinishedDeckGames()).toEqual([
      {
        ...common,
        opponentName: 'Opp#2',
        result: 'win',
        first: true,
        turns: 3,
        opponentCards: ['OPP_MINION'],
        searchFrom: null,
        startTime: at(10, 0),
        endTime: at(10, 5),
      },
      {
        ...common,
        opponentName: null,
        result: 'tie',
        first: false,
        turns: 1,
        opponentCards: [],
        searchFrom: at(10, 5),
        startTime: at(10, 7),
        endTime: at(10, 15, 30),
      },
    ]);
    expect(tracker.deck.takeFinishedDeckGames()).toEqual([]);
  });

  it.each([
    ['a game left through the menu, without a result', [DECK_GAME, ending('PLAYING', 'PLAYING', '10:05:00')]],
    ['a watched game', ['Begin Spectating', DECK_GAME, ending('WON', 'LOST', '10:05:00')]],
    [
      'a game whose hero never showed',
      [DECK_GAME.replace('HERO_ENTITY value=4', 'HERO_ENTITY value=9'), ending('LOST', 'WON', '10:05:00')],
    ],
    [
      'a Battlegrounds game',
      [DECK_GAME.replace('GT_RANKED', 'GT_BATTLEGROUNDS'), ending('WON', 'LOST', '10:05:00')],
    ],
  ])('none for %s', (_, texts) => {
    const tracker = deckTracker();
    for (const text of texts) {
      if (text === 'Begin Spectating') tracker.feed(logLine('GameState.DebugPrintPower()', text));
      else feed(tracker, text);
    }
    expect(tracker.deck.takeFinishedDeckGames()).toEqual([]);
  });
});
