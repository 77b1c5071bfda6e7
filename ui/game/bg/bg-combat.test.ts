import { describe, expect, it } from 'vitest';
import { cardScript } from '../fixtures/log-lines';
import { bgTracker, feedLogs, feedScript, logLines } from '../fixtures/bg/logs';
import type { SnapshotMinion } from './bg-types';

const RECRUITING = ['solo-opening', 'hero-choice', 'hero-pick', 'recruit-shop'];

/** The plain minion of the fixtures: no keyword, no enchantment. */
function plain(cardId: string, attack: number, health: number, tier = 0): SnapshotMinion {
  return {
    cardId,
    attack,
    health,
    tier,
    taunt: false,
    divineShield: false,
    reborn: false,
    venomous: false,
    poisonous: false,
    windfury: false,
    stealth: false,
    frozen: false,
    deathrattle: false,
    rally: false,
    avenge: false,
    script: [0, 0],
    enchantments: [],
    gems: { attack: 0, health: 0 },
  };
}

describe('a combat', () => {
  it('is snapshot at the first attack, after the start-of-combat deaths', () => {
    const tracker = bgTracker(...RECRUITING, 'combat');
    const state = tracker.bg.state();
    expect(state.phase).toBe('combat');
    expect(state.combat).toEqual({
      turn: 1,
      // the user (5) and players 3 and 7; the fighting hero copy 60 is not on the leaderboard
      playersAlive: 3,
      first: 'me',
      me: {
        minions: [plain('BGS_061', 2, 1, 1), plain('BGS_019', 1, 2, 1)],
        hand: [plain('BG21_014', 1, 1)],
        diedAtStart: [],
        tavernTier: 1,
        health: 30,
        counters: {},
        deity: null,
        trinkets: [],
      },
      opponent: {
        // 61 dies to the first attack, after the snapshot
        minions: [{ ...plain('BGS_004', 2, 3, 1), taunt: true }],
        hand: [],
        diedAtStart: [{ ...plain('BG23_000', 1, 0, 1), diedBy: 'BGS_019' }],
        tavernTier: 2,
        health: 27,
        counters: {},
        deity: null,
        trinkets: [],
      },
    });
  });

  it('shows its snapshot only while the screen is at its turn', () => {
    const tracker = bgTracker(...RECRUITING, 'combat');
    feedScript(
      tracker,
      `
      power TAG_CHANGE Entity=Me#1 tag=CURRENT_PLAYER value=1
      power TAG_CHANGE Entity=GameEntity tag=TURN value=3
    `,
    );
    expect(tracker.bg.state()).toMatchObject({ phase: 'recruit', combat: { turn: 1 } });
    feedScript(tracker, 'screen TAG_CHANGE Entity=GameEntity tag=TURN value=3');
    expect(tracker.bg.state().combat).toBeNull();
  });

  it('without an attack has no snapshot; a hero attack takes it', () => {
    const tracker = bgTracker(...RECRUITING);
    feedScript(
      tracker,
      `
      power TAG_CHANGE Entity=Me#1 tag=CURRENT_PLAYER value=0
      power TAG_CHANGE Entity=GameEntity tag=TURN value=2
      screen TAG_CHANGE Entity=GameEntity tag=TURN value=2
    `,
    );
    expect(tracker.bg.state().combat).toBeNull();
    feedScript(
      tracker,
      `
      power TAG_CHANGE Entity=50 tag=ZONE value=GRAVEYARD
      power BLOCK_START BlockType=ATTACK Entity=[entityName=Bob id=11 zone=PLAY zonePos=0 cardId=TB_BaconShopBob player=13] EffectCardId= EffectIndex=0 Target=0 SubOption=-1
    `,
    );
    // a death with no block open has no cause to tell
    expect(tracker.bg.state().combat).toMatchObject({
      first: 'opponent',
      me: { minions: [], diedAtStart: [plain('BGS_061', 2, 1, 1)] },
    });
  });

  it('keeps the opponent’s board for the leaderboard when the boards are laid out', () => {
    const tracker = bgTracker(...RECRUITING, 'combat');
    const [player3] = tracker.bg.state().opponents;
    expect(player3).toMatchObject({
      playerId: 3,
      board: { turn: 1, minions: [{ cardId: 'BGS_004', taunt: true }, { cardId: 'BG23_000' }] },
    });
  });

  // Logs without the layout tag: the first attack's snapshot gives the board (62 died before it). The
  // combat copy of the opponent's hero may lack PLAYER_ID; hero-choice.log puts TB_BaconShop_HERO_62 of
  // player 3 on the leaderboard.
  const noPlayerId = (line: string) => (/tag=PLAYER_ID value=3\b/.test(line) ? null : line);
  it.each([
    { name: 'the combat hero’s PLAYER_ID', edit: (line: string) => line, kept: [3] },
    { name: 'the leaderboard hero of the same card', edit: noPlayerId, kept: [3] },
    {
      name: 'nobody when no leaderboard hero has that card',
      edit: (line: string) =>
        noPlayerId(line)?.replace('TB_BaconShop_HERO_62', 'TB_BaconShop_HERO_KelThuzad'),
      kept: [],
    },
  ])('without the layout tag keeps the board at the first attack, naming $name', ({ edit, kept }) => {
    const tracker = bgTracker(...RECRUITING);
    for (const line of logLines('combat')) {
      const edited = /tag=3533\b/.test(line) ? null : edit(line);
      if (edited) tracker.feed(edited);
    }
    const boards = tracker.bg.state().opponents.filter((o) => o.board !== null);
    expect(boards.map((o) => o.playerId)).toEqual(kept);
    if (kept.length > 0)
      expect(boards[0]!.board).toEqual({ turn: 1, minions: [{ ...plain('BGS_004', 2, 3, 1), taunt: true }] });
  });

  it('lets a layout tag after the first attack overwrite the board, and not the other way round', () => {
    const tracker = bgTracker(...RECRUITING);
    for (const line of logLines('combat')) if (!/tag=3533\b/.test(line)) tracker.feed(line);
    // 61 died in the first attack: the board laid out now is empty
    feedScript(
      tracker,
      `
      power TAG_CHANGE Entity=GameEntity tag=3533 value=1
      power TAG_CHANGE Entity=GameEntity tag=3533 value=0
      power BLOCK_START BlockType=ATTACK Entity=[entityName=BGS_061 id=50 zone=PLAY zonePos=1 cardId=BGS_061 player=5] EffectCardId= EffectIndex=0 Target=0 SubOption=-1
      power BLOCK_END
    `,
    );
    expect(tracker.bg.state().opponents[0]!.board).toEqual({ turn: 1, minions: [] });
  });

  it('keeps the user’s board and tavern at the end of the recruit turn', () => {
    const tracker = bgTracker(...RECRUITING);
    feedScript(tracker, 'power TAG_CHANGE Entity=Me#1 tag=BACON_BLOODGEMBUFFATKVALUE value=1');
    feedLogs(tracker, 'combat');
    expect(tracker.bg.lastBoard).toEqual([
      { cardId: 'BGS_061', attack: 2, health: 1 },
      { cardId: 'BGS_019', attack: 1, health: 2 },
    ]);
    // the buffs of a combat are those the recruit turn ended with
    feedScript(tracker, 'power TAG_CHANGE Entity=Me#1 tag=BACON_BLOODGEMBUFFATKVALUE value=5');
    expect(tracker.bg.state().buffs).toEqual([{ kind: 'bloodGem', attack: 2, health: 1 }]);
  });
});

describe('combat minions and sides', () => {
  const enchant = (id: number, cardId: string, host: number, one: number, two: number, controller = 5) =>
    cardScript(id, cardId, {
      CONTROLLER: controller,
      CARDTYPE: 'ENCHANTMENT',
      ZONE: 'PLAY',
      ATTACHED: host,
      TAG_SCRIPT_DATA_NUM_1: one,
      TAG_SCRIPT_DATA_NUM_2: two,
    });

  /** A combat where the user's 50 attacks at once, after `before` was fed in the recruit turn and `during` in the combat. */
  function snapshotAfter(before: string, during = '') {
    const tracker = bgTracker(...RECRUITING);
    feedScript(tracker, before);
    feedScript(
      tracker,
      `
      power TAG_CHANGE Entity=Me#1 tag=CURRENT_PLAYER value=0
      power TAG_CHANGE Entity=GameEntity tag=TURN value=2
      ${during}
      power BLOCK_START BlockType=ATTACK Entity=50 EffectCardId= EffectIndex=0 Target=0 SubOption=-1
      screen TAG_CHANGE Entity=GameEntity tag=TURN value=2
    `,
    );
    return tracker.bg.state().combat!;
  }

  // The tavern's 40 and 41 stay in play from the recruit turn, as do minions of earlier combats in some
  // logs: a board holds what the combat laid out (the keeper's new 61) or copied aside (the user's 50).
  it.each([
    [
      'the fighters copied aside',
      'power TAG_CHANGE Entity=71 tag=COPIED_FROM_ENTITY_ID value=50',
      ['BGS_061'],
    ],
    ['everything in play when no fighter was copied', '', ['BGS_061', 'BGS_019']],
  ])('hold on the user’s side %s, on the opponent’s what the combat laid out', (_, copy, mine) => {
    const snapshot = snapshotAfter(
      cardScript(56, 'BGS_019', { CONTROLLER: 5, CARDTYPE: 'MINION', ZONE: 'PLAY', ZONE_POSITION: 2 }),
      `
      ${cardScript(71, 'BGS_061', { CONTROLLER: 5, CARDTYPE: 'MINION', ZONE: 'SETASIDE' })}
      ${copy}
      ${cardScript(61, 'BGS_004', { CONTROLLER: 13, CARDTYPE: 'MINION', ZONE: 'PLAY', ZONE_POSITION: 1 })}
    `,
    );
    expect(snapshot.me.minions.map((m) => m.cardId)).toEqual(mine);
    expect(snapshot.opponent.minions.map((m) => m.cardId)).toEqual(['BGS_004']);
  });

  it('read keywords, script numbers, enchantments and blood gems', () => {
    const snapshot = snapshotAfter(`
      power TAG_CHANGE Entity=50 tag=DIVINE_SHIELD value=1
      power TAG_CHANGE Entity=50 tag=REBORN value=1
      power TAG_CHANGE Entity=50 tag=BACON_RALLY value=1
      power TAG_CHANGE Entity=50 tag=WINDFURY value=0
      power TAG_CHANGE Entity=50 tag=TAG_SCRIPT_DATA_NUM_1 value=4
      power TAG_CHANGE Entity=50 tag=DAMAGE value=1
      power TAG_CHANGE Entity=50 tag=HEALTH value=3
      ${enchant(70, 'BG20_GEMe', 50, 1, 1)}
      ${enchant(71, 'BG20_GEMe2', 50, 2, 3)}
      ${enchant(72, 'BG20_GEMe2', 50, 2, 3)}
      ${enchant(73, 'BG20_GEMe', 51, 1, 1)}
      ${cardScript(74, 'BG_ShopBuff', { CARDTYPE: 'ENCHANTMENT', ZONE: 'GRAVEYARD', ATTACHED: 50 })}
    `);
    const [attacker] = snapshot.me.minions;
    expect(attacker).toEqual({
      ...plain('BGS_061', 2, 2, 1),
      divineShield: true,
      reborn: true,
      rally: true,
      script: [4, 0],
      enchantments: ['BG20_GEMe', 'BG20_GEMe2', 'BG20_GEMe2'],
      gems: { attack: 4, health: 6 },
    });
    // only the older gems: they count
    expect(snapshot.me.hand![0]!.gems).toEqual({ attack: 1, health: 1 });
  });

  it('carry counters, the newest deity and the trinkets of each side', () => {
    const secret = (id: number, controller: number, god: number) =>
      cardScript(id, 'BG_OldGod', {
        CONTROLLER: controller,
        ZONE: 'SECRET',
        TAG_SCRIPT_DATA_NUM_1: 3,
        TAG_SCRIPT_DATA_NUM_2: 10,
        TAG_SCRIPT_DATA_NUM_3: 12,
        TAG_SCRIPT_DATA_NUM_6: god,
      });
    const trinket = (id: number, cardId: string, controller: number, position: number) =>
      cardScript(id, cardId, {
        CONTROLLER: controller,
        CARDTYPE: 'BATTLEGROUND_TRINKET',
        ZONE: 'PLAY',
        ZONE_POSITION: position,
      });
    const snapshot = snapshotAfter(
      `
      power TAG_CHANGE Entity=Me#1 tag=BACON_BLOODGEMBUFFATKVALUE value=2
      power TAG_CHANGE Entity=Me#1 tag=1844 value=9
      power TAG_CHANGE Entity=Me#1 tag=4803 value=1
      power TAG_CHANGE Entity=Bartender Bob tag=TAVERN_SPELLS_PLAYED_THIS_GAME value=7
      ${secret(81, 5, 900)}
      ${secret(82, 5, 901)}
      ${trinket(83, 'BG30_MagicItem_994', 5, 2)}
      ${trinket(84, 'BG30_Trinket_1st', 5, 1)}
      ${trinket(85, 'BG30_MagicItem_410', 5, 1)}
      ${enchant(86, 'BG25_011pe', 2, 3, 1)}
      ${enchant(87, 'BG25_008pe', 2, 2, 0)}
      ${enchant(88, 'BG25_008pe', 2, 5, 0)}
    `,
      `
      power TAG_CHANGE Entity=Bartender Bob tag=2827 value=4
      ${trinket(89, 'BG30_MagicItem_301', 13, 1)}
      ${enchant(90, 'BG31_808pe', 3, 1, 2, 13)}
    `,
    );
    expect(snapshot.me).toMatchObject({
      counters: { tastyLobster: 1, gemAttack: 2, knightsDead: 5, undeadAttack: 3, undeadHealth: 1 },
      deity: { dbfId: 901, remaining: 3, attack: 10, health: 12 },
      trinkets: ['BG30_MagicItem_410', 'BG30_MagicItem_994'],
    });
    // the spells count was set before the combat, for whoever the keeper stood for then
    expect(snapshot.opponent).toMatchObject({
      counters: { gemHealth: 4, beetleAttack: 1, beetleHealth: 2 },
      deity: null,
      trinkets: ['BG30_MagicItem_301'],
    });
  });
});

describe('a duo combat', () => {
  it('while the teammate fights shows the user’s own tavern and hero, and the user waits in reserve', () => {
    const tracker = bgTracker('duo-opening', 'duo-first-combat');
    const state = tracker.bg.state();
    expect(state).toMatchObject({
      duo: true,
      phase: 'combat',
      hero: 'BG31_HERO_801',
      tavernTier: 2,
      gold: 5,
      board: ['BGS_061'],
      hand: ['BG21_014'],
    });
    expect(state.combat).toMatchObject({
      first: 'me',
      me: { minions: [{ cardId: 'BG26_800' }], health: 40 },
      opponent: { minions: [{ cardId: 'BGS_004' }] },
      duo: {
        me: { turn: 1, side: { minions: [{ cardId: 'BGS_061' }], hand: [{ cardId: 'BG21_014' }] } },
        // player 8 has not been seen yet
        opponent: null,
        unseen: ['opponent'],
      },
    });
    // the keeper fields player 7's board: kept under the fighter's id
    expect(state.opponents.map((o) => [o.playerId, o.board?.minions.map((m) => m.cardId)])).toEqual([
      [7, ['BGS_004']],
      [8, undefined],
    ]);
  });

  it('takes the user’s hero from the teammate’s hero link when there is one', () => {
    const tracker = bgTracker('duo-opening', 'duo-first-combat');
    feedScript(
      tracker,
      `
      power FULL_ENTITY - Creating ID=24 CardID=BG31_HERO_801_SKIN_B
      power     tag=CARDTYPE value=HERO
      power     tag=PLAYER_ID value=5
      power TAG_CHANGE Entity=21 tag=LINKED_ENTITY value=24
    `,
    );
    expect(tracker.bg.state().hero).toBe('BG31_HERO_801_SKIN_B');
  });

  it('keeps the first fighters’ snapshot when the user steps in', () => {
    const tracker = bgTracker('duo-opening', 'duo-first-combat');
    const first = tracker.bg.state().combat;
    feedLogs(tracker, 'duo-user-steps-in');
    const state = tracker.bg.state();
    expect(state.combat).toBe(first);
    expect(state.board).toEqual(['BGS_061']);
  });

  it('later puts the boards seen in earlier combats in reserve', () => {
    const tracker = bgTracker('duo-opening', 'duo-first-combat', 'duo-user-steps-in', 'duo-second-combat');
    feedScript(tracker, 'screen TAG_CHANGE Entity=GameEntity tag=TURN value=4');
    expect(tracker.bg.state().combat).toMatchObject({
      turn: 2,
      first: 'me',
      me: { minions: [{ cardId: 'BGS_061' }] },
      opponent: { minions: [{ cardId: 'BG25_008', attack: 6 }] },
      duo: {
        me: { turn: 1, side: { minions: [{ cardId: 'BG26_800' }] } },
        opponent: { turn: 1, side: { minions: [{ cardId: 'BGS_004' }] } },
        unseen: [],
      },
    });
  });

  it('leaves out a reserve that has already fought in this combat', () => {
    const tracker = bgTracker('duo-opening', 'duo-first-combat', 'duo-user-steps-in');
    feedScript(
      tracker,
      `
      power TAG_CHANGE Entity=Me#1 tag=CURRENT_PLAYER value=1
      power TAG_CHANGE Entity=GameEntity tag=TURN value=3
      power TAG_CHANGE Entity=Me#1 tag=CURRENT_PLAYER value=0
      power TAG_CHANGE Entity=GameEntity tag=TURN value=4
      power TAG_CHANGE Entity=Me#1 tag=BACON_CURRENT_COMBAT_PLAYER_ID value=6
      power TAG_CHANGE Entity=Me#1 tag=BACON_CURRENT_COMBAT_PLAYER_ID value=5
      power TAG_CHANGE Entity=Bartender Bob tag=BACON_CURRENT_COMBAT_PLAYER_ID value=7
      power BLOCK_START BlockType=ATTACK Entity=50 EffectCardId= EffectIndex=0 Target=0 SubOption=-1
      screen TAG_CHANGE Entity=GameEntity tag=TURN value=4
    `,
    );
    // the user fights, the teammate already has; player 7 fights, player 8 waits as last seen
    expect(tracker.bg.state().combat!.duo).toMatchObject({
      me: null,
      opponent: { turn: 1, side: { minions: [{ cardId: 'BG25_008' }] } },
      unseen: [],
    });
  });
});
