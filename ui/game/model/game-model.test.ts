import { describe, expect, it } from 'vitest';
import { BATTLEGROUNDS_START, RANKED_START, cardScript, script } from '../fixtures/log-lines';
import { RecordingTracker, trackerWith } from '../fixtures/recording-tracker';

const MINION = new Set(['MINION']);

describe('lookups', () => {
  const tracker = trackerWith(
    RANKED_START,
    `
    power TAG_CHANGE Entity=GameEntity tag=TURN value=7
    power TAG_CHANGE Entity=Me#1 tag=RESOURCES value=6
    power TAG_CHANGE Entity=Me#1 tag=TEMP_RESOURCES value=1
    power TAG_CHANGE Entity=Me#1 tag=RESOURCES_USED value=4
  `,
    cardScript(10, 'C', { CONTROLLER: 1, CARDTYPE: 'MINION', ZONE: 'PLAY', ZONE_POSITION: 3 }),
    cardScript(11, 'A', { CONTROLLER: 1, CARDTYPE: 'MINION', ZONE: 'PLAY', ZONE_POSITION: 1 }),
    cardScript(12, 'B1', { CONTROLLER: 1, CARDTYPE: 'MINION', ZONE: 'PLAY', ZONE_POSITION: 2 }),
    cardScript(13, 'B2', { CONTROLLER: 1, CARDTYPE: 'MINION', ZONE: 'PLAY', ZONE_POSITION: 2 }),
    cardScript(14, '', { CONTROLLER: 1, CARDTYPE: 'MINION', ZONE: 'PLAY' }),
    cardScript(15, 'W', { CONTROLLER: 1, CARDTYPE: 'WEAPON', ZONE: 'PLAY' }),
    cardScript(20, 'O', { CONTROLLER: 2, CARDTYPE: 'MINION', ZONE: 'PLAY' }),
    cardScript(21, '', { CONTROLLER: 2, ZONE: 'HAND' }),
    cardScript(22, '', { CONTROLLER: 2, ZONE: 'HAND' }),
    `
    power SHOW_ENTITY - Updating Entity=23 CardID=H
    power     tag=CONTROLLER value=1
    power     tag=ZONE value=HAND
    power BLOCK_END
  `,
  );

  it('list cards of a player, zone and type by position, equal positions in announcement order', () => {
    expect(tracker.model.cardsIn(1, 'PLAY', MINION)).toEqual(['A', 'B1', 'B2', 'C']);
    expect(tracker.model.cardsIn(1, 'PLAY', new Set(['MINION', 'WEAPON']))).toEqual([
      'W',
      'A',
      'B1',
      'B2',
      'C',
    ]);
    expect(tracker.model.cardsIn(2, 'PLAY', MINION)).toEqual(['O']);
    expect(tracker.model.cardsIn(3, 'PLAY', MINION)).toEqual([]);
  });

  it('count minions, hands and mana', () => {
    expect(tracker.model.minionsOf(1)).toBe(5);
    expect(tracker.model.handOf(2)).toBe(2);
    expect(tracker.model.boards).toEqual({ myMinions: 5, oppMinions: 1, oppHand: 2 });
    expect(tracker.model.manaOf(tracker.model.me)).toBe(3);
    expect(tracker.model.manaOf(undefined)).toBe(0);
    expect(tracker.model.currentTurn).toBe(7);
  });

  it('answer nothing rather than fail when the players are not known', () => {
    const empty = trackerWith('power CREATE_GAME');
    expect([
      empty.model.me,
      empty.model.dummy,
      empty.model.myPlayerId,
      empty.model.opponentPlayerId,
      empty.model.bobPlayerId,
    ]).toEqual([undefined, undefined, null, null, null]);
    expect(empty.model.boards).toEqual({ myMinions: 0, oppMinions: 0, oppHand: 0 });
    expect(empty.model.currentTurn).toBe(0);
  });
});

describe('who is me', () => {
  it('follows a dummy tag or a friendly player that comes after it was first asked for', () => {
    const tracker = trackerWith(`
      power CREATE_GAME
      power Player EntityID=2 PlayerID=5 GameAccountId=[hi=1 lo=1]
      power Player EntityID=3 PlayerID=13 GameAccountId=[hi=0 lo=0]
    `);
    expect(tracker.model.me).toBeUndefined();
    tracker.model.friendlyId = 13;
    expect(tracker.model.me?.id).toBe(3);
    for (const line of script('power TAG_CHANGE Entity=3 tag=BACON_DUMMY_PLAYER value=1')) tracker.feed(line);
    expect([tracker.model.me?.id, tracker.model.dummy?.id]).toEqual([2, 3]);
    for (const line of script('power Player EntityID=4 PlayerID=7 GameAccountId=[hi=1 lo=3]'))
      tracker.feed(line);
    expect(tracker.model.players.map((p) => p.id)).toEqual([2, 3, 4]);
    expect(tracker.model.me?.id).toBe(2);
  });
});

describe('game type', () => {
  it.each([
    { type: 'GT_BATTLEGROUNDS', bg: true, duo: false, vsAi: false, rated: true, deck: false },
    { type: 'GT_BATTLEGROUNDS_DUO', bg: true, duo: true, vsAi: false, rated: true, deck: false },
    { type: 'GT_BATTLEGROUNDS_AI_VS_AI', bg: true, duo: false, vsAi: true, rated: false, deck: false },
    { type: 'GT_BATTLEGROUNDS_DUO_VS_AI', bg: true, duo: true, vsAi: true, rated: false, deck: false },
    { type: 'GT_BATTLEGROUNDS_FRIENDLY', bg: true, duo: false, vsAi: false, rated: false, deck: false },
    { type: 'GT_MERCENARIES_PVP', bg: false, duo: false, vsAi: false, rated: false, deck: false },
    { type: 'GT_RANKED', bg: false, duo: false, vsAi: false, rated: false, deck: true },
    { type: null, bg: false, duo: false, vsAi: false, rated: false, deck: false },
  ])('$type', ({ type, bg, duo, vsAi, rated, deck }) => {
    const tracker = trackerWith(type ? `game GameType=${type}` : 'power CREATE_GAME');
    expect([
      tracker.model.battlegrounds,
      tracker.model.duo,
      tracker.model.vsAi,
      tracker.model.rated,
      tracker.model.deckGame,
    ]).toEqual([bg, duo, vsAi, rated, deck]);
  });
});

describe('setTag', () => {
  it('runs the Battlegrounds steps before storing and the constructed steps before the later Battlegrounds ones', () => {
    const tracker = new RecordingTracker();
    tracker.run('power CREATE_GAME');
    // while the type is unknown only the Battlegrounds hooks run
    expect(tracker.run('power TAG_CHANGE Entity=4 tag=ZONE value=HAND')).toEqual([
      'bg.beforeTag #4 ZONE=HAND old=undefined stored=undefined',
      'bg.afterTag #4 ZONE=HAND old=undefined stored=HAND',
    ]);
    tracker.run('game GameType=GT_RANKED');
    expect(tracker.run('power TAG_CHANGE Entity=4 tag=ZONE value=PLAY')).toEqual([
      'deck.onTag #4 ZONE=PLAY old=HAND stored=PLAY',
    ]);
  });

  it('leaves the constructed hooks out of Battlegrounds and both out of Mercenaries', () => {
    const bg = new RecordingTracker();
    bg.run(BATTLEGROUNDS_START);
    expect(bg.run('power TAG_CHANGE Entity=2 tag=CURRENT_PLAYER value=1')).toEqual([
      'bg.beforeTag #2 CURRENT_PLAYER=1 old=undefined stored=undefined',
      'bg.afterTag #2 CURRENT_PLAYER=1 old=undefined stored=1',
    ]);
    const mercenaries = new RecordingTracker();
    mercenaries.run(`
      power CREATE_GAME
      game  GameType=GT_MERCENARIES_PVP
    `);
    expect(
      mercenaries.run(`
        power TAG_CHANGE Entity=2 tag=ZONE value=PLAY
        power BLOCK_START BlockType=ATTACK Entity=2 EffectCardId= EffectIndex=0 Target=0
        power META_DATA - Meta=DAMAGE Data=3 InfoCount=1
        power BLOCK_END
        list  Count=1
      `),
    ).toEqual([]);
  });

  it('enters every play from the hand in the played order with the turn of the moment', () => {
    const tracker = trackerWith(
      RANKED_START,
      `
      power TAG_CHANGE Entity=GameEntity tag=TURN value=3
      power TAG_CHANGE Entity=40 tag=ZONE value=HAND
      power TAG_CHANGE Entity=40 tag=ZONE value=PLAY
      power TAG_CHANGE Entity=41 tag=ZONE value=HAND
      power TAG_CHANGE Entity=41 tag=ZONE value=SECRET
      power TAG_CHANGE Entity=42 tag=ZONE value=DECK
      power TAG_CHANGE Entity=42 tag=ZONE value=PLAY
      power TAG_CHANGE Entity=GameEntity tag=TURN value=5
      power TAG_CHANGE Entity=40 tag=ZONE value=HAND
      power TAG_CHANGE Entity=40 tag=ZONE value=PLAY
    `,
    );
    expect(tracker.model.playedOrder).toEqual([
      { id: 40, turn: 3 },
      { id: 41, turn: 3 },
      { id: 40, turn: 5 },
    ]);
  });
});

describe('block stack', () => {
  it('nests blocks with their sources, counts outermost blocks and never goes below zero', () => {
    const tracker = new RecordingTracker();
    tracker.run(RANKED_START);
    const calls = tracker.run(`
      power TAG_CHANGE Entity=Foe#2 tag=MULLIGAN_STATE value=INPUT
      power FULL_ENTITY - Creating ID=5 CardID=SRC_A
      power BLOCK_END
      power BLOCK_START BlockType=PLAY Entity=5 EffectCardId= EffectIndex=0 Target=0
      power BLOCK_START BlockType=TRIGGER Entity=[entityName=UNKNOWN ENTITY [cardType=INVALID] id=6 zone=HAND zonePos=1 cardId= player=2] EffectCardId= EffectIndex=0 Target=0
      power BLOCK_START BlockType=POWER Entity=Nobody EffectCardId= EffectIndex=0 Target=0
    `);
    expect(tracker.model.blocks).toEqual([
      { type: 'PLAY', source: 'SRC_A' },
      { type: 'TRIGGER', source: '' },
      { type: 'POWER', source: '' },
    ]);
    expect([tracker.model.blockDepth, tracker.model.topBlock]).toEqual([3, 1]);
    expect(calls.filter((c) => c.startsWith('deck.onBlock'))).toEqual([
      'deck.onBlockEnd depth=0',
      'deck.onBlockStart PLAY #5 depth=1 target=0',
      'deck.onBlockStart TRIGGER #6 depth=2 target=0',
    ]);
    tracker.run(`
      power BLOCK_END
      power BLOCK_END
      power BLOCK_END
      power BLOCK_END
      power BLOCK_START BlockType=PLAY Entity=5 EffectCardId= EffectIndex=0 Target=0
    `);
    expect([tracker.model.blockDepth, tracker.model.topBlock, tracker.model.blocks.length]).toEqual([
      1, 2, 1,
    ]);
  });
});

describe('end of a game and reset', () => {
  it('runs the end sequence on the game entity completing, and notes the time', () => {
    const tracker = new RecordingTracker();
    tracker.run(RANKED_START);
    const calls = tracker.run(`
      @10:05:00 power TAG_CHANGE Entity=2 tag=STATE value=COMPLETE
      @10:06:00 power TAG_CHANGE Entity=GameEntity tag=STATE value=COMPLETE
    `);
    expect(calls.filter((c) => !c.startsWith('deck.onTag'))).toEqual(['deck.onGameEnd']);
    expect(tracker.model.lastGameEnd).toEqual({ days: 0, hours: 10, minutes: 6, seconds: 0 });
  });

  it('runs the Battlegrounds end while the game type is not known', () => {
    const tracker = new RecordingTracker();
    tracker.run('power CREATE_GAME\npower GameEntity EntityID=1');
    const calls = tracker.run('power TAG_CHANGE Entity=1 tag=STATE value=COMPLETE');
    expect(calls.filter((c) => c.endsWith('onGameEnd'))).toEqual(['bg.onGameEnd']);
  });

  it('starts a new game from nothing but keeps the clock, the spectator flag and the last end', () => {
    const tracker = new RecordingTracker();
    tracker.feed('Begin Spectating');
    tracker.run(RANKED_START);
    tracker.run(`
      power SHOW_ENTITY - Updating Entity=9 CardID=X
      power     tag=CONTROLLER value=1
      power     tag=ZONE value=HAND
      power TAG_CHANGE Entity=9 tag=ZONE value=PLAY
      power BLOCK_START BlockType=PLAY Entity=9 EffectCardId= EffectIndex=0 Target=0
      @11:00:00 power TAG_CHANGE Entity=GameEntity tag=STATE value=COMPLETE
    `);
    expect(tracker.model.friendlyId).toBe(1);
    const calls = tracker.run('@11:30:00 power CREATE_GAME');
    expect(calls).toEqual(['bg.reset', 'deck.reset']);
    expect({
      entities: tracker.model.entities.size,
      players: tracker.model.playerIds.size,
      names: tracker.model.names.size,
      friendlyId: tracker.model.friendlyId,
      played: tracker.model.playedOrder.length,
      type: [tracker.model.gameType, tracker.model.formatType, tracker.model.build],
      blocks: [tracker.model.blockDepth, tracker.model.blocks.length, tracker.model.topBlock],
      gameEntityId: tracker.model.gameEntityId,
    }).toEqual({
      entities: 0,
      players: 0,
      names: 0,
      friendlyId: null,
      played: 0,
      type: [null, null, null],
      blocks: [0, 0, 0],
      gameEntityId: 0,
    });
    expect(tracker.model.gameStart).toEqual({ days: 0, hours: 11, minutes: 30, seconds: 0 });
    expect(tracker.model.lastGameEnd).toEqual({ days: 0, hours: 11, minutes: 0, seconds: 0 });
    expect(tracker.model.spectating).toBe(true);
  });
});
