import { describe, expect, it } from 'vitest';
import { tagNum } from './model/entity';
import { BATTLEGROUNDS_START, RANKED_START, logLine, script } from './fixtures/log-lines';
import { RecordingTracker, trackerWith } from './fixtures/recording-tracker';
import { MatchTracker } from './match-tracker';

describe('line envelope and routing', () => {
  it.each([
    ['no fraction', 'D 10:00:00 GameState.DebugPrintPower() - CREATE_GAME'],
    ['one-digit hour', 'D 9:00:00.1 GameState.DebugPrintPower() - CREATE_GAME'],
    ['lower-case d', 'd 10:00:00.1 GameState.DebugPrintPower() - CREATE_GAME'],
    ['no " - "', 'D 10:00:00.1 GameState.DebugPrintPower() CREATE_GAME'],
    ['two blanks before the method', 'D 10:00:00.1  GameState.DebugPrintPower() - CREATE_GAME'],
    ['a longer method', 'D 10:00:00.1 GameState.DebugPrintPower()x - CREATE_GAME'],
    ['another method', 'D 10:00:00.1 GameState.DebugPrintOptions() - CREATE_GAME'],
  ])('ignores a line with %s', (_, line) => {
    const tracker = new MatchTracker();
    tracker.feed(line);
    expect(tracker.model.gameStart).toBeNull();
  });

  it('reads indented messages with trailing blanks and any length of fraction', () => {
    const tracker = new MatchTracker();
    tracker.feed('D 07:31:36.8 GameState.DebugPrintPower() -     CREATE_GAME   ');
    tracker.feed('D 07:31:36.84226401 GameState.DebugPrintPower() -     GameEntity EntityID=13 ');
    tracker.feed('D 07:31:36.8 GameState.DebugPrintPower() -         tag=TURN value=4 \t');
    expect(tracker.model.gameStart).toEqual({ days: 0, hours: 7, minutes: 31, seconds: 36 });
    expect(tracker.model.currentTurn).toBe(4);
  });

  it('sends each reading method its lines and no other', () => {
    const tracker = new RecordingTracker();
    const calls = tracker.run(`
      list   Count=3
      options id=1
      power  META_DATA - Meta=DAMAGE Data=4 InfoCount=1
      screen META_DATA - Meta=DAMAGE Data=9 InfoCount=1
    `);
    expect(calls).toEqual(['bg.collectLobby', 'bg.onDamage 4']);
  });
});

describe('spectator markers', () => {
  it('are found anywhere in a line, which is then not read further, and outlive a new game', () => {
    const tracker = new MatchTracker();
    tracker.feed(logLine('GameState.DebugPrintPower()', 'CREATE_GAME Begin Spectating'));
    expect(tracker.model.spectating).toBe(true);
    expect(tracker.model.gameStart).toBeNull();
    for (const line of script(RANKED_START)) tracker.feed(line);
    expect(tracker.model.spectating).toBe(true);
    tracker.feed('Spectator: End Spectator Mode');
    expect(tracker.model.spectating).toBe(false);
    tracker.feed('something Start Spectator Game');
    expect(tracker.model.spectating).toBe(true);
  });
});

describe('power lines', () => {
  it('apply tag= lines to the entity announced last, until another line comes', () => {
    const tracker = trackerWith(`
      power CREATE_GAME
      power     FULL_ENTITY - Creating ID=7 CardID=
      power         tag=ZONE value=DECK
      power         tag=COST value=
      power     BLOCK_START BlockType=TRIGGER Entity=7 EffectCardId= EffectIndex=0 Target=0 SubOption=-1
      power     BLOCK_END
      power         tag=ZONE value=HAND
      power     TAG_CHANGE Entity=7 tag=ATK value=3
      power         tag=HEALTH value=3
      power     tag=bad name value=1
    `);
    const seven = tracker.model.entity(7);
    expect(Object.fromEntries(seven.tags)).toEqual({ ZONE: 'DECK', COST: '', ATK: '3' });
    expect(tagNum(seven, 'COST')).toBe(0);
  });

  it('announce the game entity, players and created cards', () => {
    const tracker = trackerWith(
      RANKED_START,
      `
      power     FULL_ENTITY - Creating ID=4 CardID=CS2_029
      power         tag=CONTROLLER value=1
    `,
    );
    expect(tracker.model.gameEntityId).toBe(1);
    expect([...tracker.model.playerIds]).toEqual([
      [2, 1],
      [3, 2],
    ]);
    expect(tracker.model.entity(4)).toMatchObject({
      cardId: 'CS2_029',
      tags: new Map([['CONTROLLER', '1']]),
    });
    expect(tracker.model.gameType).toBe('GT_RANKED');
    expect(tracker.model.formatType).toBe('FT_STANDARD');
    expect(tracker.model.build).toBe(12345);
  });

  it('keep the first card id of a changed card as its original', () => {
    const tracker = trackerWith(`
      power CREATE_GAME
      power FULL_ENTITY - Creating ID=5 CardID=
      power SHOW_ENTITY - Updating Entity=5 CardID=AAA
      power CHANGE_ENTITY - Updating Entity=[entityName=A id=5 zone=HAND zonePos=1 cardId=AAA player=1] CardID=BBB
      power     tag=ATK value=2
      power CHANGE_ENTITY - Updating Entity=5 CardID=CCC
      power FULL_ENTITY - Creating ID=6 CardID=
      power CHANGE_ENTITY - Updating Entity=6 CardID=DDD
    `);
    expect(tracker.model.entity(5)).toMatchObject({ cardId: 'CCC', originalId: 'AAA' });
    expect(tracker.model.entity(5).tags.get('ATK')).toBe('2');
    expect(tracker.model.entity(6)).toMatchObject({ cardId: 'DDD' });
    expect(tracker.model.entity(6).originalId).toBeUndefined();
  });

  it('take the entity text of SHOW_ENTITY up to the last " CardID="', () => {
    const tracker = trackerWith(`
      power CREATE_GAME
      power SHOW_ENTITY - Updating Entity=[entityName=Odd CardID=X id=9 zone=DECK zonePos=0 cardId= player=1] CardID=EX1_001
    `);
    expect(tracker.model.entity(9).cardId).toBe('EX1_001');
  });

  it('change tags by TAG_CHANGE and HIDE_ENTITY, and create entities named by id', () => {
    const tracker = trackerWith(`
      power CREATE_GAME
      power GameEntity EntityID=1
      power TAG_CHANGE Entity=GameEntity tag=TURN value=3
      power TAG_CHANGE Entity=44 tag=ZONE value=HAND
      power HIDE_ENTITY - Entity=[entityName=City Tax id=27 zone=HAND zonePos=8 cardId=SW_046 player=1] tag=ZONE value=DECK
      power TAG_CHANGE Entity=[entityName=UNKNOWN ENTITY [cardType=INVALID] id=30 zone=DECK zonePos=0 cardId= player=2] tag=ZONE value=HAND
      power TAG_CHANGE Entity=[entityName=No id here cardId=X1 player=2] tag=ZONE value=HAND
    `);
    expect(tracker.model.currentTurn).toBe(3);
    expect(tracker.model.entity(44).tags.get('ZONE')).toBe('HAND');
    expect(tracker.model.entity(27).tags.get('ZONE')).toBe('DECK');
    expect(tracker.model.entity(30).tags.get('ZONE')).toBe('HAND');
    expect([...tracker.model.entities.keys()].sort((a, b) => a - b)).toEqual([1, 27, 30, 44]);
  });

  it('ignore a GameEntity reference before the game entity is announced', () => {
    const tracker = trackerWith(`
      power CREATE_GAME
      power TAG_CHANGE Entity=GameEntity tag=TURN value=3
    `);
    expect(tracker.model.entities.size).toBe(0);
  });

  it.each([
    {
      name: 'target 0',
      line: 'BLOCK_START BlockType=PLAY Entity=5 EffectCardId= EffectIndex=0 Target=0 SubOption=-1',
      target: '0',
    },
    {
      name: 'no target at all',
      line: 'BLOCK_START BlockType=PLAY Entity=5 EffectCardId=',
      target: '0',
    },
    {
      name: 'a described target after a bracketed effect card id',
      line:
        'BLOCK_START BlockType=ATTACK Entity=5 EffectCardId=System.Collections.Generic.List`1[System.String] ' +
        'EffectIndex=0 Target=[entityName=Anduin Wrynn id=69 zone=PLAY zonePos=0 cardId=HERO_09 player=2] SubOption=-1',
      target: '[entityName=Anduin Wrynn id=69 zone=PLAY zonePos=0 cardId=HERO_09 player=2]',
    },
    {
      name: 'a description with a nested bracket before its id',
      line:
        'BLOCK_START BlockType=PLAY Entity=5 EffectCardId= EffectIndex=0 ' +
        'Target=[entityName=UNKNOWN ENTITY [cardType=INVALID] id=41 zone=HAND zonePos=3 cardId= player=2] SubOption=-1',
      target: '[entityName=UNKNOWN ENTITY [cardType=INVALID]',
    },
  ])('open blocks with $name', ({ line, target }) => {
    const tracker = new RecordingTracker();
    tracker.run(RANKED_START);
    const type = /BlockType=(\w+)/.exec(line)![1];
    expect(tracker.run(`power ${line}`)).toEqual([`deck.onBlockStart ${type} #5 depth=1 target=${target}`]);
  });

  it('report an attack to the Battlegrounds half before the block opens', () => {
    const tracker = new RecordingTracker();
    tracker.run(BATTLEGROUNDS_START);
    tracker.run(
      `power BLOCK_START BlockType=ATTACK Entity=[entityName=X id=40 zone=PLAY zonePos=1 cardId=BG_1 player=5] EffectCardId= EffectIndex=0 Target=0`,
    );
    expect(tracker.model.blocks).toEqual([{ type: 'ATTACK', source: '' }]);
    expect(tracker.calls.filter((c) => c.startsWith('bg.onAttack'))).toEqual([
      'bg.onAttack [entityName=X id=40 zone=PLAY zonePos=1 cardId=BG_1 player=5]',
    ]);
  });

  it('pass damage notes to both halves in their games, and deck shuffles and shown deck cards to the constructed half', () => {
    const tracker = new RecordingTracker();
    tracker.run(RANKED_START);
    const calls = tracker.run(`
      power FULL_ENTITY - Creating ID=8 CardID=
      power     tag=ZONE value=DECK
      power META_DATA - Meta=DAMAGE Data=12 InfoCount=1
      power META_DATA - Meta=HEALING Data=3 InfoCount=1
      power SHUFFLE_DECK PlayerID=2
      power SHOW_ENTITY - Updating Entity=8 CardID=EX1_001
      power     tag=ZONE value=HAND
    `);
    expect(calls.filter((c) => !c.startsWith('deck.onTag'))).toEqual([
      'deck.onDamage 12',
      'deck.forgetDeckPlaces 2',
      'deck.markDeck #8 show zone=DECK',
    ]);
  });
});

describe('entity references by player name', () => {
  it('in a deck game name the hidden player once, then resolve nothing for another new name', () => {
    const tracker = trackerWith(
      RANKED_START,
      `
      power TAG_CHANGE Entity=Me#1 tag=MULLIGAN_STATE value=INPUT
      power TAG_CHANGE Entity=Foe#2 tag=MULLIGAN_STATE value=INPUT
      power TAG_CHANGE Entity=Stranger#3 tag=MULLIGAN_STATE value=DONE
    `,
    );
    expect([...tracker.model.names.values()]).toEqual(['Me#1', 'Foe#2']);
    expect(tracker.model.entity(2).tags.get('MULLIGAN_STATE')).toBe('INPUT');
    expect(tracker.model.entity(3).tags.get('MULLIGAN_STATE')).toBe('INPUT');
    expect(tracker.model.players).toHaveLength(2);
  });

  it('in Battlegrounds send every unknown name to the dummy player', () => {
    const tracker = trackerWith(
      BATTLEGROUNDS_START,
      `
      power TAG_CHANGE Entity=Opponent#4 tag=PLAYER_TECH_LEVEL value=3
      power TAG_CHANGE Entity=Other#5 tag=ARMOR value=2
    `,
    );
    expect(tracker.model.entity(3).tags.get('PLAYER_TECH_LEVEL')).toBe('3');
    expect(tracker.model.entity(3).tags.get('ARMOR')).toBe('2');
    expect(tracker.model.players).toHaveLength(2);
    expect([...tracker.model.names.values()]).toEqual(['Me#1', 'Bartender Bob']);
  });

  it('name both hidden players from the choices they make, whatever order their names first appear in', () => {
    const tracker = trackerWith(
      RANKED_START.replace('PlayerName=Me#1', 'PlayerName=UNKNOWN HUMAN PLAYER'),
      `
      power FULL_ENTITY - Creating ID=10 CardID=
      power     tag=CONTROLLER value=1
      power FULL_ENTITY - Creating ID=20 CardID=
      power     tag=CONTROLLER value=2
      choices id=1 Player=UNKNOWN HUMAN PLAYER TaskList= ChoiceType=MULLIGAN CountMin=0 CountMax=3
      choices   Entities[0]=[entityName=UNKNOWN ENTITY [cardType=INVALID] id=10 zone=DECK zonePos=0 cardId= player=1]
      choices id=2 Player=UNKNOWN HUMAN PLAYER TaskList= ChoiceType=MULLIGAN CountMin=0 CountMax=5
      choices   Entities[0]=[entityName=UNKNOWN ENTITY [cardType=INVALID] id=20 zone=DECK zonePos=0 cardId= player=2]
      chosen id=2 Player=Foe#2 EntitiesCount=1
      chosen id=1 Player=Me#1 EntitiesCount=0
      power TAG_CHANGE Entity=Foe#2 tag=MULLIGAN_STATE value=DONE
    `,
    );
    expect(
      Object.fromEntries(
        [...tracker.model.names].map(([id, name]) => [tracker.model.playerIds.get(id), name]),
      ),
    ).toEqual({
      1: 'Me#1',
      2: 'Foe#2',
    });
    expect(tracker.model.entity(3).tags.get('MULLIGAN_STATE')).toBe('DONE');
  });
});

describe('game information lines', () => {
  it('name only players already announced', () => {
    const tracker = trackerWith(`
      power CREATE_GAME
      power Player EntityID=2 PlayerID=1 GameAccountId=[hi=1 lo=1]
      game  PlayerID=1, PlayerName=UNKNOWN HUMAN PLAYER
      game  PlayerID=7, PlayerName=Ghost#7
      game  BuildNumber=abc
    `);
    expect([...tracker.model.names]).toEqual([[2, 'UNKNOWN HUMAN PLAYER']]);
    expect(tracker.model.players.map((p) => p.id)).toEqual([2]);
    expect(tracker.model.build).toBeNull();
  });
});

describe('choices', () => {
  it('collect the offered entities of the choice opened last and close on the chosen line', () => {
    const tracker = trackerWith(`
      choices id=1 Player=Me#1 TaskList= ChoiceType=MULLIGAN CountMin=1 CountMax=1
      choices   Source=GameEntity
      choices   Entities[0]=[entityName=BG20_HERO_283 id=87 zone=HAND zonePos=1 cardId=BG20_HERO_283 player=5]
      choices   Entities[1]=[entityName=UNKNOWN ENTITY [cardType=INVALID] id=88 zone=HAND zonePos=2 cardId= player=5]
      choices id=2 Player=Me#1 TaskList=9 ChoiceType=GENERAL CountMin=1 CountMax=1
      choices   Entities[0]=[entityName=Quest id=90 zone=SETASIDE zonePos=0 cardId=Q1 player=5]
    `);
    expect(Object.fromEntries(tracker.model.openChoices)).toEqual({ 1: [87, 88], 2: [90] });
    expect(tracker.parser.lastChoice).toBe('2');
    for (const line of script(`
      chosen id=2 Player=Me#1 EntitiesCount=1
      choices   Entities[1]=[entityName=Late id=91 zone=SETASIDE zonePos=0 cardId=Q2 player=5]
    `))
      tracker.feed(line);
    expect(Object.fromEntries(tracker.model.openChoices)).toEqual({ 1: [87, 88] });
  });

  it('are dropped by a new game while the last choice id stays', () => {
    const tracker = trackerWith(`
      choices id=3 Player=Me#1 TaskList= ChoiceType=GENERAL CountMin=1 CountMax=1
      power   CREATE_GAME
    `);
    expect(tracker.model.openChoices.size).toBe(0);
    expect(tracker.parser.lastChoice).toBe('3');
  });
});

describe('screen lines', () => {
  it('follow the turn and the end the screen has reached, apart from the game state', () => {
    const tracker = trackerWith(`
      power  CREATE_GAME
      power  GameEntity EntityID=1
      power  TAG_CHANGE Entity=GameEntity tag=TURN value=5
      screen TAG_CHANGE Entity=GameEntity tag=TURN value=4
      power  TAG_CHANGE Entity=GameEntity tag=STATE value=COMPLETE
    `);
    expect([tracker.model.currentTurn, tracker.model.screen.turn, tracker.model.screen.over]).toEqual([
      5,
      4,
      false,
    ]);
    tracker.feed(
      logLine(
        'PowerTaskList.DebugPrintPower()',
        '    TAG_CHANGE Entity=GameEntity tag=STATE value=COMPLETE ',
      ),
    );
    expect(tracker.model.screen.over).toBe(true);
    tracker.feed(logLine('GameState.DebugPrintPower()', 'CREATE_GAME'));
    expect([tracker.model.screen.turn, tracker.model.screen.over]).toEqual([0, false]);
  });

  it('feed the screen mirror, which keeps its entities until its own CREATE_GAME', () => {
    const tracker = trackerWith(`
      screen CREATE_GAME
      screen     GameEntity EntityID=1
      screen         tag=TURN value=3
      screen FULL_ENTITY - Updating [entityName=Wisp id=12 zone=PLAY zonePos=1 cardId=CS2_231 player=1] CardID=CS2_231
      screen     tag=ATK value=1
      screen     tag=CONTROLLER value=1
      screen SHOW_ENTITY - Updating Entity=[entityName=UNKNOWN ENTITY [cardType=INVALID] id=13 zone=HAND zonePos=1 cardId= player=2] CardID=EX1_001
      screen     tag=ZONE value=PLAY
      screen TAG_CHANGE Entity=12 tag=DAMAGE value=1
      screen HIDE_ENTITY - Entity=[entityName=Wisp id=14 zone=HAND zonePos=0 cardId=CS2_231 player=1] tag=ZONE value=DECK
      screen TAG_CHANGE Entity=Me#1 tag=RESOURCES value=3
      screen     tag=ATK value=9
      power  CREATE_GAME
    `);
    const mirror = tracker.model.screen;
    expect(Object.fromEntries(mirror.game)).toEqual({ TURN: '3' });
    expect(
      Object.fromEntries([...mirror.entities].map(([id, tags]) => [id, Object.fromEntries(tags)])),
    ).toEqual({
      12: { ATK: '1', CONTROLLER: '1', DAMAGE: '1' },
      13: { ZONE: 'PLAY' },
      14: { ZONE: 'DECK' },
    });
    tracker.feed(logLine('PowerTaskList.DebugPrintPower()', 'CREATE_GAME'));
    expect(mirror.entities.size).toBe(0);
    expect(mirror.game.size).toBe(0);
  });
});

describe('who is me', () => {
  it('is the controller of the first card revealed into a hand, once the next line comes', () => {
    const tracker = trackerWith(
      RANKED_START,
      `
      power FULL_ENTITY - Creating ID=30 CardID=SIDE_1
      power     tag=CONTROLLER value=2
      power     tag=ZONE value=SETASIDE
      power SHOW_ENTITY - Updating Entity=31 CardID=DECK_1
      power     tag=CONTROLLER value=2
      power     tag=ZONE value=DECK
      power SHOW_ENTITY - Updating Entity=32 CardID=HAND_1
      power     tag=CONTROLLER value=1
      power     tag=ZONE value=HAND
    `,
    );
    expect(tracker.model.friendlyId).toBeNull();
    tracker.feed(logLine('PowerTaskList.DebugPrintPower()', 'TAG_CHANGE Entity=32 tag=ZONE value=HAND'));
    expect(tracker.model.friendlyId).toBeNull();
    tracker.feed(logLine('GameState.DebugPrintPower()', 'SHOW_ENTITY - Updating Entity=33 CardID=HAND_2'));
    expect(tracker.model.friendlyId).toBe(1);
    expect(tracker.model.me?.id).toBe(2);
    expect([tracker.model.myPlayerId, tracker.model.opponentPlayerId]).toEqual([1, 2]);

    // set once per game
    for (const line of script(`
      power     tag=CONTROLLER value=2
      power     tag=ZONE value=HAND
      power BLOCK_END
    `))
      tracker.feed(line);
    expect(tracker.model.friendlyId).toBe(1);
  });

  it('is the non-dummy player in Battlegrounds before any card is revealed', () => {
    const tracker = trackerWith(BATTLEGROUNDS_START);
    expect(tracker.model.friendlyId).toBeNull();
    expect([tracker.model.myPlayerId, tracker.model.opponentPlayerId, tracker.model.bobPlayerId]).toEqual([
      5, 13, 13,
    ]);
    expect(tracker.model.dummy?.id).toBe(3);
  });
});

describe('parser robustness', () => {
  it('never throws on odd input', () => {
    const tracker = new MatchTracker();
    const odd = [
      '',
      'D',
      'D 99:99:99.9 X - ',
      logLine('GameState.DebugPrintPower()', ''),
      logLine('GameState.DebugPrintPower()', 'tag='),
      logLine('GameState.DebugPrintPower()', 'TAG_CHANGE Entity= tag= value='),
      logLine('GameState.DebugPrintPower()', 'BLOCK_START BlockType= Entity= EffectCardId='),
      logLine('GameState.DebugPrintPower()', 'SHOW_ENTITY - Updating Entity= CardID='),
      logLine('GameState.DebugPrintPower()', 'FULL_ENTITY - Creating ID= CardID='),
      logLine('GameState.DebugPrintPower()', 'Player EntityID=1 PlayerID='),
      logLine('GameState.DebugPrintPower()', 'META_DATA - Meta=DAMAGE Data='),
      logLine('GameState.DebugPrintPower()', 'SHUFFLE_DECK PlayerID=x'),
      logLine('GameState.DebugPrintPower()', 'BLOCK_END'),
      logLine('GameState.DebugPrintEntitiesChosen()', 'id=9 Player= EntitiesCount=0'),
      logLine('PowerTaskList.DebugPrintPower()', 'TAG_CHANGE Entity=GameEntity tag=TURN value='),
      logLine('PowerTaskList.DebugPrintPower()', 'FULL_ENTITY - Updating [no id]'),
    ];
    for (const line of odd) expect(() => tracker.feed(line)).not.toThrow();
    expect(tracker.model.blockDepth).toBe(0);
  });
});
