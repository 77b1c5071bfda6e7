import { describe, expect, it } from 'vitest';
import type { EventFields, SecretEvent } from '../../ui/game/deck/deck-events';
import { secretRule } from './secret-rules';

const BOARD = { myMinions: 2, oppMinions: 2, oppHand: 4 };
const FULL_BOARD = { ...BOARD, oppMinions: 7 };
const FULL_HAND = { ...BOARD, oppHand: 10 };

const ev = (fields: EventFields): SecretEvent => ({ seq: 1, triggered: null, ...fields });

const attack = (over: Partial<Extract<EventFields, { kind: 'attack' }>> = {}) =>
  ev({
    kind: 'attack',
    attackerMinion: true,
    attackerAlive: true,
    defenderHero: true,
    defenderDivineShield: false,
    otherTargets: true,
    ...BOARD,
    ...over,
  });
const onMinion = (over = {}) => attack({ defenderHero: false, ...over });
const play = { cardType: 'MINION', playedThisTurn: 1, turnsInHand: 2, ...BOARD };
const minion = (over = {}) => ev({ kind: 'minionPlayed', dormant: false, ...play, ...over });
const spell = (over = {}) =>
  ev({ kind: 'spellPlayed', targetMinion: false, ...play, cardType: 'SPELL', ...over });
const card = (over = {}) => ev({ kind: 'cardPlayed', ...play, ...over });
const death = (over = {}) => ev({ kind: 'oppMinionDied', turnsSincePlayed: 2, ...BOARD, ...over });
const oppTurn = (over = {}) =>
  ev({ kind: 'oppTurnStart', iPlayedCards: true, oppDamagedLastTurn: true, ...BOARD, ...over });

// Each secret, an event that would have set it off, and a near miss that would not.
const CASES: [string[], SecretEvent, SecretEvent][] = [
  [['EX1_610', 'EX1_289'], attack({ attackerMinion: false }), onMinion()],
  [['EX1_611'], onMinion({ attackerAlive: false }), attack({ attackerAlive: false })],
  [['EX1_611'], attack(), attack({ attackerMinion: false })],
  [['EX1_554', 'ICC_200', 'BT_203', 'TRL_400', 'BAR_812'], onMinion(), onMinion(FULL_BOARD)],
  [['TTN_504', 'BT_042'], onMinion(FULL_BOARD), attack()],
  [['AT_060'], attack({ attackerMinion: false }), attack({ attackerAlive: false })],
  [['AT_060'], attack(), attack(FULL_BOARD)],
  [['EX1_533'], attack({ attackerMinion: false }), attack({ otherTargets: false })],
  [['EX1_533'], attack(), attack({ attackerAlive: false })],
  [['LOOT_079'], attack({ attackerAlive: false }), attack(FULL_BOARD)],
  [['LOE_021'], ev({ kind: 'heroPower' }), spell()],
  [['EX1_609', 'WON_018', 'CFM_620', 'LOOT_101', 'MAW_006', 'EX1_379'], minion(), minion({ dormant: true })],
  [['KAR_004', 'BT_003', 'REV_827'], spell(), spell(FULL_BOARD)],
  [['ULD_152'], spell({ myMinions: 1 }), spell({ myMinions: 0 })],
  [['DAL_570'], spell({ oppMinions: 1 }), spell({ oppMinions: 0 })],
  [['AV_226', 'EX1_287', 'DMF_236'], spell(FULL_BOARD), minion()],
  [['GIL_577', 'BAR_550'], card({ playedThisTurn: 3 }), card({ playedThisTurn: 3, ...FULL_BOARD })],
  [['GIL_577', 'BAR_550'], card({ playedThisTurn: 4 }), card({ playedThisTurn: 2 })],
  [['MAW_010'], card({ playedThisTurn: 3, ...FULL_BOARD }), card({ playedThisTurn: 2 })],
  [['GIL_903'], card({ playedThisTurn: 3 }), card({ playedThisTurn: 3, ...FULL_HAND })],
  [['MIS_105'], card({ cardType: 'WEAPON' }), minion({ dormant: true })],
  [['MIS_105'], spell(), card({ cardType: 'LOCATION' })],
  [['DMF_123'], oppTurn({ oppMinions: 2 }), oppTurn({ oppMinions: 1 })],
  [['DMF_123'], oppTurn({ oppMinions: 3 }), oppTurn(FULL_BOARD)],
  [['DEEP_000'], oppTurn({ oppMinions: 1 }), oppTurn({ oppMinions: 0 })],
  [['DEEP_000'], oppTurn({ oppMinions: 1 }), oppTurn(FULL_BOARD)],
  [['AT_073'], oppTurn(FULL_BOARD), oppTurn({ oppMinions: 0 })],
  [['END_024'], oppTurn({ myMinions: 1 }), oppTurn({ myMinions: 0 })],
  [['DMF_107'], oppTurn({ oppDamagedLastTurn: false }), oppTurn()],
  [['SCH_706'], oppTurn(), oppTurn({ iPlayedCards: false })],
  [
    ['MAW_018'],
    oppTurn({ iPlayedCards: false, ...FULL_BOARD }),
    ev({ kind: 'myTurnEnd', manaLeft: 0, ...BOARD }),
  ],
  [
    ['JAM_003'],
    ev({ kind: 'myTurnEnd', manaLeft: 0, ...BOARD }),
    ev({ kind: 'myTurnEnd', manaLeft: 1, ...BOARD }),
  ],
  [['NX2_013', 'EX1_294', 'BT_707'], minion({ dormant: true }), minion(FULL_BOARD)],
  [['REV_828'], minion({ dormant: true, ...FULL_BOARD }), card()],
  [['ICC_082'], minion(), minion(FULL_HAND)],
  [['LOE_027'], minion({ myMinions: 4 }), minion({ myMinions: 3 })],
  [['TSC_929', 'AT_002'], death(FULL_BOARD), ev({ kind: 'oppHeroDamaged' })],
  [['TIME_620'], death({ turnsSincePlayed: 1 }), death({ turnsSincePlayed: null })],
  [['EX1_136'], death(), death(FULL_BOARD)],
  [['FP1_018', 'CFM_800', 'LOOT_204'], death(), death(FULL_HAND)],
  [['FP1_020'], death({ oppMinions: 1 }), death({ oppMinions: 0 })],
  [['EX1_594', 'ULD_239'], attack(FULL_BOARD), attack({ attackerMinion: false })],
  [['EX1_594', 'ULD_239'], attack(), attack({ attackerAlive: false })],
  [['DMF_513'], attack(), attack(FULL_BOARD)],
  [['LOOT_210'], attack({ myMinions: 2 }), attack({ myMinions: 1 })],
  [['REV_516'], attack({ attackerAlive: false }), attack({ attackerMinion: false })],
  [['REV_516'], attack(), attack(FULL_BOARD)],
  [['JAIL_315', 'WC_033'], onMinion({ attackerAlive: false }), onMinion({ attackerMinion: false })],
  [['EX1_130'], onMinion({ attackerMinion: false }), attack(FULL_BOARD)],
  [['tt_010'], spell({ targetMinion: true }), spell()],
  [['tt_010'], spell({ targetMinion: true }), spell({ targetMinion: true, ...FULL_BOARD })],
  [['UNG_024', 'BT_709'], spell(), spell(FULL_HAND)],
  [['WW_422'], card({ turnsInHand: 1 }), card({ turnsInHand: 2 })],
  [['WW_422'], card({ turnsInHand: 1 }), card({ turnsInHand: 1, ...FULL_HAND })],
  [['EX1_132', 'LOOT_214'], ev({ kind: 'oppHeroDamaged' }), attack()],
  [['BOT_908'], onMinion(), onMinion({ defenderDivineShield: true })],
  [['CS3_016'], ev({ kind: 'myMinionDealt3' }), attack()],
  [['YOP_017'], ev({ kind: 'myDraw', drawnThisTurn: 2 }), ev({ kind: 'myDraw', drawnThisTurn: 1 })],
  [
    ['REV_825'],
    ev({ kind: 'myManaOut', manaLeft: 0, ...BOARD }),
    ev({ kind: 'myManaOut', manaLeft: 0, ...FULL_HAND }),
  ],
];

describe('secret rules', () => {
  it.each(CASES.flatMap(([ids, fires, misses]) => ids.map((id) => [id, fires, misses] as const)))(
    '%s',
    (id, fires, misses) => {
      const rule = secretRule(id)!;
      expect(rule).toBeDefined();
      expect(rule(fires)).toBe(true);
      expect(rule(misses)).toBe(false);
    },
  );

  it('a secret nothing observable sets off has a rule that no event passes', () => {
    const events = [
      attack(),
      onMinion(),
      minion(),
      spell(),
      card(),
      death(),
      oppTurn(),
      ev({ kind: 'heroPower' }),
    ];
    for (const id of ['CFM_026', 'EX1_295']) {
      const rule = secretRule(id);
      expect(rule).toBeDefined();
      expect(events.some(rule!)).toBe(false);
    }
  });

  it('reprints follow the rule of the card without the prefix; unknown cards have none', () => {
    const hero = attack({ attackerMinion: false });
    expect(secretRule('CORE_EX1_610')?.(hero)).toBe(true);
    expect(secretRule('VAN_EX1_610')?.(hero)).toBe(true);
    expect(secretRule('CORE_EX1_554')?.(hero)).toBe(false);
    expect(secretRule('CORE_WON_018')?.(minion())).toBe(true);
    expect(secretRule('XYZ_999')).toBeUndefined();
    expect(secretRule('EX1_610x')).toBeUndefined();
  });

  it('board counts missing from an event count as a full board and a full hand', () => {
    // an event kind without counts cannot rule out a secret that needs room
    const noCounts = {
      kind: 'attack',
      seq: 1,
      triggered: null,
      attackerMinion: true,
    } as unknown as SecretEvent;
    const withoutCounts = { ...noCounts, defenderHero: false } as SecretEvent;
    expect(secretRule('EX1_554')!(withoutCounts)).toBe(false);
    expect(secretRule('TTN_504')!(withoutCounts)).toBe(true);
  });
});
