// What would have set off each secret: a test on one game event, keyed by the secret's card id. A secret
// whose test an event passes, while nothing went off, cannot be the one in play.
import type { SecretEvent } from '../../ui/game/deck/deck-events';

export type SecretRule = (event: SecretEvent) => boolean;

type Of<K extends SecretEvent['kind']> = Extract<SecretEvent, { kind: K }>;

const is =
  <K extends SecretEvent['kind']>(kind: K, test: (event: Of<K>) => boolean = () => true) =>
  (event: SecretEvent): boolean =>
    event.kind === kind && test(event as Of<K>);

const both =
  (...rules: SecretRule[]): SecretRule =>
  (event) =>
    rules.every((rule) => rule(event));

const either =
  (...rules: SecretRule[]): SecretRule =>
  (event) =>
    rules.some((rule) => rule(event));

const count = (event: SecretEvent, field: 'myMinions' | 'oppMinions' | 'oppHand', absent: number) => {
  const value = (event as Partial<Record<typeof field, number>>)[field];
  return typeof value === 'number' ? value : absent;
};

/** The opponent can still get a minion onto the board. */
const boardRoom: SecretRule = (event) => count(event, 'oppMinions', 7) < 7;
/** The opponent can still get a card into the hand. */
const handRoom: SecretRule = (event) => count(event, 'oppHand', 10) < 10;
const myMinionsOver =
  (n: number): SecretRule =>
  (event) =>
    count(event, 'myMinions', 0) > n;
const oppMinionsOver =
  (n: number): SecretRule =>
  (event) =>
    count(event, 'oppMinions', 0) > n;

const attack = is('attack');
const attackOnHero = is('attack', (e) => e.defenderHero);
const attackOnMinion = is('attack', (e) => !e.defenderHero);
const attackByMinion = is('attack', (e) => e.attackerMinion);
const survivorOnHero = is('attack', (e) => e.defenderHero && e.attackerAlive);
const survivingMinionOnHero = is('attack', (e) => e.defenderHero && e.attackerMinion && e.attackerAlive);
const minionPlayed = is('minionPlayed');
const awakeMinionPlayed = is('minionPlayed', (e) => !e.dormant);
const spellPlayed = is('spellPlayed');
const thirdCard = is('cardPlayed', (e) => e.playedThisTurn >= 3);
const oppMinionDied = is('oppMinionDied');
const oppTurnStart = is('oppTurnStart');
const never: SecretRule = () => false;

const RULES: Record<string, SecretRule> = {};
const rule = (ids: string[], test: SecretRule) => {
  for (const id of ids) RULES[id] = test;
};

rule(['EX1_610', 'EX1_289'], attackOnHero);
rule(
  ['EX1_611'],
  is('attack', (e) => e.attackerMinion && (!e.defenderHero || e.attackerAlive)),
);
rule(['EX1_554', 'ICC_200', 'BT_203', 'TRL_400', 'BAR_812'], both(attackOnMinion, boardRoom));
rule(['TTN_504', 'BT_042'], attackOnMinion);
rule(['AT_060'], both(survivorOnHero, boardRoom));
rule(
  ['EX1_533'],
  both(
    survivorOnHero,
    is('attack', (e) => e.otherTargets),
  ),
);
rule(['LOOT_079'], both(attackOnHero, boardRoom));
rule(['LOE_021'], is('heroPower'));
rule(['EX1_609', 'CFM_620', 'LOOT_101', 'MAW_006', 'EX1_379'], awakeMinionPlayed);
rule(['CFM_026', 'EX1_295'], never);
rule(['KAR_004', 'BT_003', 'REV_827'], both(spellPlayed, boardRoom));
rule(['ULD_152'], both(spellPlayed, myMinionsOver(0)));
rule(['DAL_570'], both(spellPlayed, oppMinionsOver(0)));
rule(['AV_226', 'EX1_287', 'DMF_236'], spellPlayed);
rule(['GIL_577', 'BAR_550'], both(thirdCard, boardRoom));
rule(['MAW_010'], thirdCard);
rule(['GIL_903'], both(thirdCard, handRoom));
rule(
  ['MIS_105'],
  either(
    awakeMinionPlayed,
    spellPlayed,
    is('cardPlayed', (e) => e.cardType === 'WEAPON'),
  ),
);
rule(['DMF_123'], both(oppTurnStart, oppMinionsOver(1), boardRoom));
rule(['DEEP_000'], both(oppTurnStart, oppMinionsOver(0), boardRoom));
rule(['AT_073'], both(oppTurnStart, oppMinionsOver(0)));
rule(['END_024'], both(oppTurnStart, myMinionsOver(0)));
rule(
  ['DMF_107'],
  is('oppTurnStart', (e) => !e.oppDamagedLastTurn),
);
rule(
  ['SCH_706'],
  is('oppTurnStart', (e) => e.iPlayedCards),
);
rule(['MAW_018'], oppTurnStart);
rule(
  ['JAM_003'],
  is('myTurnEnd', (e) => e.manaLeft === 0),
);
rule(['NX2_013', 'EX1_294', 'BT_707'], both(minionPlayed, boardRoom));
rule(['REV_828'], minionPlayed);
rule(['ICC_082'], both(minionPlayed, handRoom));
rule(['LOE_027'], both(minionPlayed, myMinionsOver(3)));
rule(['TSC_929', 'AT_002'], oppMinionDied);
rule(
  ['TIME_620'],
  is('oppMinionDied', (e) => e.turnsSincePlayed === 1),
);
rule(['EX1_136'], both(oppMinionDied, boardRoom));
rule(['FP1_018', 'CFM_800', 'LOOT_204'], both(oppMinionDied, handRoom));
rule(['FP1_020'], both(oppMinionDied, oppMinionsOver(0)));
rule(['EX1_594', 'ULD_239'], survivingMinionOnHero);
rule(['DMF_513'], both(survivingMinionOnHero, boardRoom));
rule(['LOOT_210'], both(survivingMinionOnHero, myMinionsOver(1)));
rule(['REV_516'], both(attackOnHero, attackByMinion, boardRoom));
rule(['JAIL_315', 'WC_033'], attackByMinion);
rule(['EX1_130'], both(attack, boardRoom));
rule(
  ['tt_010'],
  both(
    is('spellPlayed', (e) => e.targetMinion),
    boardRoom,
  ),
);
rule(['UNG_024', 'BT_709'], both(spellPlayed, handRoom));
rule(
  ['WW_422'],
  both(
    is('cardPlayed', (e) => e.turnsInHand === 1),
    handRoom,
  ),
);
rule(['EX1_132', 'LOOT_214'], is('oppHeroDamaged'));
rule(
  ['BOT_908'],
  is('attack', (e) => !e.defenderHero && !e.defenderDivineShield),
);
rule(['CS3_016'], is('myMinionDealt3'));
rule(
  ['YOP_017'],
  is('myDraw', (e) => e.drawnThisTurn >= 2),
);
rule(['REV_825'], both(is('myManaOut'), handRoom));

/** Later prints of a secret share the rule of the card they reprint. */
const SAME_RULE: Record<string, string> = { WON_018: 'EX1_609' };

/** The rule of a secret card, or undefined when none is known. */
export function secretRule(cardId: string): SecretRule | undefined {
  const base = cardId.replace(/^(CORE_|VAN_)/, '');
  return RULES[SAME_RULE[base] ?? base];
}
