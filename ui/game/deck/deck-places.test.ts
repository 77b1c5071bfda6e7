import { describe, expect, it } from 'vitest';
import { cardScript } from '../fixtures/log-lines';
import { block, DECK_GAME, deckTracker, described, feed } from '../fixtures/deck/deck-game';
import type { MatchTracker } from '../match-tracker';

/** The user's minions 30 and 31 and the opponent's 40 in play; card 12 (TOP_CARD) in the user's hand. */
const CARDS = `
  ${cardScript(30, 'CS2_182', { CONTROLLER: 1, CARDTYPE: 'MINION', ZONE: 'PLAY' })}
  ${cardScript(31, 'CS2_120', { CONTROLLER: 1, CARDTYPE: 'MINION', ZONE: 'PLAY' })}
  ${cardScript(40, 'CS2_168', { CONTROLLER: 2, CARDTYPE: 'MINION', ZONE: 'PLAY' })}
  ${cardScript(12, 'TOP_CARD', { CONTROLLER: 1, CARDTYPE: 'SPELL', ZONE: 'HAND' })}
`;

const toDeck = (id: number) => `power TAG_CHANGE Entity=${id} tag=ZONE value=DECK`;

/** Per side, each marked deck card as "cardId how:source,source". */
function marked(tracker: MatchTracker): { me: string[]; opponent: string[] } {
  const state = tracker.deck.deckState();
  const show = (side: typeof state.me) =>
    side.deckMarked.flatMap((c) => c.marks.map((m) => `${c.cardId} ${m.how}:${m.sources.join(',')}`));
  return { me: show(state.me), opponent: show(state.opponent) };
}

describe('deck places', () => {
  it('a card put into the deck by an effect is marked with its sources, innermost first, until it leaves', () => {
    const tracker = deckTracker(
      DECK_GAME,
      CARDS,
      block(
        'PLAY',
        described(12, 'TOP_CARD', 1, 'HAND'),
        '0',
        // the player's own trigger block has no card, so it names no source
        block(
          'TRIGGER',
          '2',
          '0',
          block(
            'POWER',
            described(30, 'CS2_182'),
            '0',
            `${toDeck(30)}
             ${cardScript(70, 'NEW_CARD', { ZONE: 'DECK', CONTROLLER: 1, CREATOR: 12 })}`,
          ),
        ),
      ),
    );
    const me = tracker.deck.deckState().me;
    expect(me.deckMarked).toEqual([
      {
        cardId: 'CS2_182',
        created: false,
        marks: [{ how: 'enter', sources: ['CS2_182', 'TOP_CARD'], order: 1 }],
      },
      {
        cardId: 'NEW_CARD',
        created: true,
        marks: [{ how: 'enter', sources: ['CS2_182', 'TOP_CARD'], order: 2 }],
      },
    ]);
    // drawn again: the place is no longer news
    feed(tracker, 'power TAG_CHANGE Entity=30 tag=ZONE value=HAND');
    expect(marked(tracker).me).toEqual(['NEW_CARD enter:CS2_182,TOP_CARD']);
  });

  it('a card put into the deck outside any block is not marked', () => {
    const tracker = deckTracker(DECK_GAME, CARDS, toDeck(30));
    expect(marked(tracker)).toEqual({ me: [], opponent: [] });
  });

  it("a card put into the deck inside a deck action forgets the places in its owner's deck only", () => {
    const tracker = deckTracker(
      DECK_GAME,
      CARDS,
      block('POWER', '12', '0', `${toDeck(30)}\n${toDeck(40)}`),
      block('DECK_ACTION', '12', '0', toDeck(31)),
    );
    expect(marked(tracker)).toEqual({ me: [], opponent: ['CS2_168 enter:TOP_CARD'] });
  });

  it("a shuffle forgets the places in that player's deck", () => {
    const tracker = deckTracker(
      DECK_GAME,
      CARDS,
      block('POWER', '12', '0', `${toDeck(30)}\n${toDeck(40)}`),
      'power SHUFFLE_DECK PlayerID=1',
    );
    expect(marked(tracker)).toEqual({ me: [], opponent: ['CS2_168 enter:TOP_CARD'] });
  });

  it('a card shown in the deck is marked with the cards of the open blocks', () => {
    const tracker = deckTracker(
      DECK_GAME,
      CARDS,
      cardScript(32, '', { CONTROLLER: 2, ZONE: 'DECK' }),
      cardScript(33, '', { CONTROLLER: 2, ZONE: 'DECK' }),
      'power SHOW_ENTITY - Updating Entity=33 CardID=SHOWN_OUTSIDE',
      block('POWER', '12', '0', 'power SHOW_ENTITY - Updating Entity=32 CardID=SHOWN'),
    );
    expect(marked(tracker).opponent).toEqual(['SHOWN show:TOP_CARD']);
  });

  it('a copy set aside of a card in the deck marks that card, with the copying card first', () => {
    const copy = (id: number, zone: string) =>
      cardScript(id, 'COPY', {
        CONTROLLER: 1,
        ZONE: zone,
        CREATOR: 31,
        LINKED_ENTITY: 34,
        COPIED_FROM_ENTITY_ID: 34,
      });
    const tracker = deckTracker(
      DECK_GAME,
      CARDS,
      cardScript(34, 'IN_DECK', { CONTROLLER: 1, ZONE: 'DECK' }),
      // a copy that is not set aside reveals nothing
      block('POWER', '12', '0', `${copy(80, 'HAND')}\n${copy(81, 'SETASIDE')}`),
    );
    expect(tracker.deck.deckState().me.deckMarked).toEqual([
      {
        cardId: 'IN_DECK',
        created: false,
        marks: [{ how: 'copy', sources: ['CS2_120', 'TOP_CARD'], order: 1 }],
      },
    ]);
  });
});
