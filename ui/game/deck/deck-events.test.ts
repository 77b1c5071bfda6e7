import { describe, expect, it } from 'vitest';
import { cardScript, RANKED_START } from '../fixtures/log-lines';
import { block, DECK_GAME, deckTracker, described, eventsOf, feed, kinds } from '../fixtures/deck/deck-game';

const OPP_HERO = described(5, 'HERO_05', 2);
const NO_BOARD = { myMinions: 0, oppMinions: 0, oppHand: 0 };

/** `n` cards of player 1 drawn from the deck, entity ids from `first`. */
function draws(first: number, n: number): string {
  const lines: string[] = [];
  for (let id = first; id < first + n; id++) {
    lines.push(
      cardScript(id, '', { CONTROLLER: 1, ZONE: 'DECK' }),
      `power TAG_CHANGE Entity=${id} tag=ZONE value=HAND`,
    );
  }
  return lines.join('\n');
}

/** A hidden secret of the opponent's (entity 50) coming into play. */
const OPP_SECRET = `
  ${cardScript(50, '', { CONTROLLER: 2, ZONE: 'HAND', SECRET: 1, CLASS: 'HUNTER' })}
  power TAG_CHANGE Entity=50 tag=ZONE value=SECRET
`;

/** The user's 3/2 minion 30 and the opponent's 1/1 minion 40. */
const BOARD = `
  ${cardScript(30, 'CS2_182', { CONTROLLER: 1, CARDTYPE: 'MINION', ZONE: 'PLAY', ATK: 3, HEALTH: 2 })}
  ${cardScript(40, 'CS2_168', { CONTROLLER: 2, CARDTYPE: 'MINION', ZONE: 'PLAY', ATK: 1, HEALTH: 1 })}
`;

const ATTACK_ON_HERO = (body: string) => block('ATTACK', described(30, 'CS2_182'), OPP_HERO, body);

describe('events', () => {
  it('are made only once a card revealed into a hand has told who the user is', () => {
    const tracker = deckTracker(
      RANKED_START,
      draws(20, 1),
      `power SHOW_ENTITY - Updating Entity=20 CardID=CS2_029
       power     tag=CARDTYPE value=SPELL`,
    );
    expect(tracker.model.friendlyId).toBeNull();
    // the next line settles the reveal, so the draw it starts is the first event
    feed(tracker, draws(21, 1));
    expect(tracker.model.friendlyId).toBe(1);
    expect(tracker.deck.events.secretEvents).toEqual([
      { seq: 1, kind: 'myDraw', triggered: null, drawnThisTurn: 1 },
    ]);
  });

  it('make nothing in a Battlegrounds or Mercenaries game', () => {
    const mercenaries = DECK_GAME.replace('GT_RANKED', 'GT_MERCENARIES_PVP');
    const tracker = deckTracker(mercenaries, draws(20, 2));
    expect(tracker.deck.events.secretEvents).toEqual([]);
  });
});

describe('secrets', () => {
  it('a secret that stays up across an attack counts the events before it and marks none', () => {
    const tracker = deckTracker(DECK_GAME, draws(20, 5), BOARD, OPP_SECRET, ATTACK_ON_HERO(''));
    const attack = eventsOf(tracker, 'attack')[0]!;
    expect(attack.triggered).toBeNull();
    const opponent = tracker.deck.deckState().opponent;
    expect(opponent.secrets).toEqual([{ entity: 50, cardClass: 'HUNTER', since: 5 }]);
    expect(opponent.secretsRevealed).toEqual([]);
  });

  it('a secret that leaves play in the outermost block of an event marks that event as its trigger', () => {
    const tracker = deckTracker(
      DECK_GAME,
      draws(20, 5),
      BOARD,
      OPP_SECRET,
      ATTACK_ON_HERO(
        block(
          'TRIGGER',
          '50',
          '0',
          `power SHOW_ENTITY - Updating Entity=50 CardID=EX1_610
           power     tag=CARDTYPE value=SPELL
           power TAG_CHANGE Entity=50 tag=ZONE value=GRAVEYARD`,
        ),
      ),
    );
    expect(eventsOf(tracker, 'attack').map((e) => [e.seq, e.triggered])).toEqual([[6, 'EX1_610']]);
    const opponent = tracker.deck.deckState().opponent;
    expect(opponent.secrets).toEqual([]);
    expect(opponent.secretsRevealed).toEqual(['EX1_610']);
  });

  it('a secret that leaves play in a later block is revealed but sets no event off', () => {
    const tracker = deckTracker(
      DECK_GAME,
      BOARD,
      OPP_SECRET,
      ATTACK_ON_HERO(''),
      block(
        'POWER',
        '10',
        '0',
        `power SHOW_ENTITY - Updating Entity=50 CardID=EX1_554
         power TAG_CHANGE Entity=50 tag=ZONE value=GRAVEYARD`,
      ),
    );
    expect(eventsOf(tracker, 'attack')[0]!.triggered).toBeNull();
    expect(tracker.deck.deckState().opponent.secretsRevealed).toEqual(['EX1_554']);
  });

  it('a quest in the secret zone is not a secret', () => {
    const tracker = deckTracker(
      DECK_GAME,
      cardScript(51, 'QUEST', { CONTROLLER: 2, ZONE: 'HAND', QUEST: 1 }),
      'power TAG_CHANGE Entity=51 tag=ZONE value=SECRET',
    );
    expect(tracker.deck.deckState().opponent.secrets).toEqual([]);
    expect(tracker.deck.secrets.secretSince.size).toBe(0);
  });
});

describe('attacks', () => {
  it('describe the attacker, the defender and whether another character could be attacked', () => {
    const tracker = deckTracker(
      DECK_GAME,
      BOARD,
      cardScript(41, 'CS2_169', {
        CONTROLLER: 2,
        CARDTYPE: 'MINION',
        ZONE: 'PLAY',
        DIVINE_SHIELD: 1,
        DAMAGE: 0,
      }),
      block('ATTACK', described(30, 'CS2_182'), described(41, 'CS2_169', 2), ''),
      // everything but the two fighters is immune now
      'power TAG_CHANGE Entity=4 tag=IMMUNE value=1',
      'power TAG_CHANGE Entity=5 tag=IMMUNE value=1',
      'power TAG_CHANGE Entity=40 tag=IMMUNE value=1',
      'power TAG_CHANGE Entity=30 tag=DAMAGE value=2',
      block('ATTACK', described(30, 'CS2_182'), described(41, 'CS2_169', 2), ''),
    );
    const common = {
      kind: 'attack',
      triggered: null,
      attackerMinion: true,
      defenderHero: false,
      defenderDivineShield: true,
    };
    expect(eventsOf(tracker, 'attack')).toEqual([
      { ...common, seq: 1, attackerAlive: true, otherTargets: true, myMinions: 1, oppMinions: 2, oppHand: 0 },
      {
        ...common,
        seq: 2,
        attackerAlive: false,
        otherTargets: false,
        myMinions: 1,
        oppMinions: 2,
        oppHand: 0,
      },
    ]);
  });

  it('are made only for the user attacking an enemy with a target', () => {
    const tracker = deckTracker(
      DECK_GAME,
      BOARD,
      block('ATTACK', described(40, 'CS2_168', 2), described(30, 'CS2_182'), ''),
      block('ATTACK', described(30, 'CS2_182'), described(4, 'HERO_08'), ''),
      block('ATTACK', described(30, 'CS2_182'), '0', ''),
      block('ATTACK', described(4, 'HERO_08'), OPP_HERO, ''),
    );
    expect(eventsOf(tracker, 'attack').map((e) => [e.attackerMinion, e.defenderHero])).toEqual([
      [false, true],
    ]);
  });

  it("note once per attack that the user's minion dealt 3 or more, never for the hero", () => {
    const damage = (n: number) => `power META_DATA - Meta=DAMAGE Data=${n} InfoCount=1`;
    const tracker = deckTracker(
      DECK_GAME,
      BOARD,
      ATTACK_ON_HERO(`${damage(2)}\n${block('TRIGGER', '30', '0', damage(3))}\n${damage(4)}`),
      damage(5),
      ATTACK_ON_HERO(damage(3)),
      block('ATTACK', described(4, 'HERO_08'), OPP_HERO, damage(6)),
    );
    expect(kinds(tracker)).toEqual(['attack', 'myMinionDealt3', 'attack', 'myMinionDealt3', 'attack']);
  });
});

describe('plays', () => {
  it('make a card event and a minion or spell event with the turn count and the target', () => {
    const tracker = deckTracker(
      DECK_GAME,
      BOARD,
      'power TAG_CHANGE Entity=10 tag=NUM_TURNS_IN_HAND value=2',
      block(
        'PLAY',
        described(10, 'CS2_029', 1, 'HAND'),
        described(40, 'CS2_168', 2),
        'power TAG_CHANGE Entity=10 tag=ZONE value=PLAY',
      ),
      cardScript(11, 'CS2_231', { CONTROLLER: 1, CARDTYPE: 'MINION', ZONE: 'HAND', DORMANT: 1 }),
      block('PLAY', '11', '0', 'power TAG_CHANGE Entity=11 tag=ZONE value=PLAY'),
      cardScript(12, 'CS2_025', { CONTROLLER: 1, CARDTYPE: 'SPELL', ZONE: 'HAND' }),
      block('PLAY', '12', OPP_HERO, 'power TAG_CHANGE Entity=12 tag=ZONE value=PLAY'),
      cardScript(13, 'EX1_287', { CONTROLLER: 1, CARDTYPE: 'SPELL', ZONE: 'HAND', SECRET: 1 }),
      'power TAG_CHANGE Entity=13 tag=ZONE value=SECRET',
      // the opponent's plays are not the user's
      cardScript(42, 'CS2_120', { CONTROLLER: 2, CARDTYPE: 'MINION', ZONE: 'HAND' }),
      'power TAG_CHANGE Entity=42 tag=ZONE value=PLAY',
    );
    const spell = {
      cardType: 'SPELL',
      turnsInHand: 2,
      playedThisTurn: 1,
      myMinions: 1,
      oppMinions: 1,
      oppHand: 0,
    };
    const minion = {
      cardType: 'MINION',
      turnsInHand: 0,
      playedThisTurn: 2,
      myMinions: 2,
      oppMinions: 1,
      oppHand: 0,
    };
    const bare = { cardType: 'SPELL', turnsInHand: 0, myMinions: 2, oppMinions: 1, oppHand: 0 };
    expect(tracker.deck.events.secretEvents).toEqual([
      { seq: 1, kind: 'cardPlayed', triggered: null, ...spell },
      { seq: 2, kind: 'spellPlayed', triggered: null, ...spell, targetMinion: true },
      { seq: 3, kind: 'cardPlayed', triggered: null, ...minion },
      { seq: 4, kind: 'minionPlayed', triggered: null, ...minion, dormant: true },
      { seq: 5, kind: 'cardPlayed', triggered: null, ...bare, playedThisTurn: 3 },
      { seq: 6, kind: 'spellPlayed', triggered: null, ...bare, playedThisTurn: 3, targetMinion: false },
      { seq: 7, kind: 'cardPlayed', triggered: null, ...bare, playedThisTurn: 4 },
      { seq: 8, kind: 'spellPlayed', triggered: null, ...bare, playedThisTurn: 4, targetMinion: false },
    ]);
  });

  it("make a hero power event for the user's hero power only", () => {
    const tracker = deckTracker(
      DECK_GAME,
      cardScript(6, 'HERO_08bp', { CONTROLLER: 1, CARDTYPE: 'HERO_POWER', ZONE: 'PLAY' }),
      cardScript(7, 'HERO_05bp', { CONTROLLER: 2, CARDTYPE: 'HERO_POWER', ZONE: 'PLAY' }),
      block('PLAY', described(7, 'HERO_05bp', 2), '0', ''),
      block('PLAY', described(6, 'HERO_08bp'), OPP_HERO, ''),
    );
    expect(kinds(tracker)).toEqual(['heroPower']);
  });
});

describe('turns', () => {
  it('end and start with the mana left, the plays and the damage to the enemy hero of the turn', () => {
    const tracker = deckTracker(
      DECK_GAME,
      `power TAG_CHANGE Entity=2 tag=RESOURCES value=2
       power TAG_CHANGE Entity=2 tag=RESOURCES_USED value=1`,
      block('PLAY', '10', '0', 'power TAG_CHANGE Entity=10 tag=ZONE value=PLAY'),
      `power TAG_CHANGE Entity=5 tag=ARMOR value=2
       power TAG_CHANGE Entity=5 tag=ARMOR value=0
       power TAG_CHANGE Entity=2 tag=CURRENT_PLAYER value=0
       power TAG_CHANGE Entity=3 tag=CURRENT_PLAYER value=1
       power TAG_CHANGE Entity=3 tag=CURRENT_PLAYER value=0
       power TAG_CHANGE Entity=2 tag=CURRENT_PLAYER value=1
       power TAG_CHANGE Entity=2 tag=CURRENT_PLAYER value=0
       power TAG_CHANGE Entity=3 tag=CURRENT_PLAYER value=1`,
    );
    expect(eventsOf(tracker, 'myTurnEnd').map((e) => e.manaLeft)).toEqual([1, 1]);
    expect(eventsOf(tracker, 'oppTurnStart').map((e) => [e.iPlayedCards, e.oppDamagedLastTurn])).toEqual([
      [true, true],
      [false, false],
    ]);
    expect(kinds(tracker).filter((k) => k === 'oppHeroDamaged')).toEqual([]);
  });

  it('note the mana running out once a turn', () => {
    const tracker = deckTracker(
      DECK_GAME,
      `power TAG_CHANGE Entity=2 tag=RESOURCES value=3
       power TAG_CHANGE Entity=2 tag=RESOURCES_USED value=2
       power TAG_CHANGE Entity=2 tag=RESOURCES_USED value=3
       power TAG_CHANGE Entity=2 tag=TEMP_RESOURCES value=1
       power TAG_CHANGE Entity=2 tag=TEMP_RESOURCES value=0
       power TAG_CHANGE Entity=2 tag=CURRENT_PLAYER value=0
       power TAG_CHANGE Entity=3 tag=RESOURCES value=1
       power TAG_CHANGE Entity=3 tag=RESOURCES_USED value=1
       power TAG_CHANGE Entity=2 tag=CURRENT_PLAYER value=1
       power TAG_CHANGE Entity=2 tag=RESOURCES value=4
       power TAG_CHANGE Entity=2 tag=RESOURCES_USED value=0
       power TAG_CHANGE Entity=2 tag=RESOURCES_USED value=4`,
    );
    expect(kinds(tracker)).toEqual(['myManaOut', 'myTurnEnd', 'myManaOut']);
    expect(eventsOf(tracker, 'myManaOut')[0]).toMatchObject({ manaLeft: 0, ...NO_BOARD });
  });

  it('count damage to the enemy hero when it is not immune, and rising damage only as an event', () => {
    const tracker = deckTracker(
      DECK_GAME,
      `power TAG_CHANGE Entity=5 tag=DAMAGE value=3
       power TAG_CHANGE Entity=5 tag=DAMAGE value=1
       power TAG_CHANGE Entity=4 tag=DAMAGE value=5
       power TAG_CHANGE Entity=5 tag=IMMUNE value=1
       power TAG_CHANGE Entity=5 tag=DAMAGE value=10
       power TAG_CHANGE Entity=5 tag=IMMUNE value=0
       power TAG_CHANGE Entity=5 tag=DAMAGE value=12`,
    );
    expect(kinds(tracker)).toEqual(['oppHeroDamaged', 'oppHeroDamaged']);
    expect(tracker.deck.actions.oppDamagedThisTurn).toBe(true);
  });

  it('give the turns since an enemy minion was played from hand when it dies', () => {
    const tracker = deckTracker(
      DECK_GAME,
      cardScript(42, '', { CONTROLLER: 2, CARDTYPE: 'MINION', ZONE: 'HAND' }),
      cardScript(43, 'CS2_101t', { CONTROLLER: 2, CARDTYPE: 'MINION', ZONE: 'PLAY' }),
      `power TAG_CHANGE Entity=GameEntity tag=TURN value=2
       power TAG_CHANGE Entity=42 tag=ZONE value=PLAY
       power TAG_CHANGE Entity=GameEntity tag=TURN value=5
       power TAG_CHANGE Entity=42 tag=ZONE value=GRAVEYARD
       power TAG_CHANGE Entity=43 tag=ZONE value=GRAVEYARD`,
    );
    expect(eventsOf(tracker, 'oppMinionDied').map((e) => [e.turnsSincePlayed, e.oppMinions])).toEqual([
      [3, 1],
      [null, 0],
    ]);
  });
});
