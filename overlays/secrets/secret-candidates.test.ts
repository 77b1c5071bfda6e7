import { describe, expect, it } from 'vitest';
import type { EventFields, SecretEvent } from '../../ui/game/deck/deck-events';
import { secretCandidates, type SecretCard, type SecretInput } from './secret-candidates';

const HUNTER: SecretCard[] = [
  { id: 'EX1_610', name: 'Взрывная ловушка', cost: 2, set: 'CORE' },
  { id: 'EX1_554', name: 'Змеиная ловушка', cost: 2, set: 'EXPERT1' },
  { id: 'EX1_611', name: 'Замораживающая ловушка', cost: 2, set: 'CORE' },
  { id: 'EX1_533', name: 'Перенаправление', cost: 2, set: 'EXPERT1' },
  { id: 'NEW_001', name: 'Новая ловушка', cost: 1, set: 'NEWSET' },
];
const MAGE: SecretCard[] = [
  { id: 'EX1_289', name: 'Ледяная преграда', cost: 3, set: 'CORE' },
  { id: 'EX1_287', name: 'Контрзаклинание', cost: 3, set: 'CORE' },
  { id: 'TOKEN_SET', name: 'Без набора', cost: 3 },
];

const BOARD = { myMinions: 1, oppMinions: 1, oppHand: 3 };
const HERO_ATTACK: EventFields = {
  kind: 'attack',
  attackerMinion: false,
  attackerAlive: true,
  defenderHero: true,
  defenderDivineShield: false,
  otherTargets: true,
  ...BOARD,
};

/** Numbers the events from 1 in order. */
const events = (...list: (EventFields & { triggered?: string })[]): SecretEvent[] =>
  list.map((e, i) => ({ triggered: null, ...e, seq: i + 1 }));

const input = (over: Partial<SecretInput>): SecretInput => ({
  gameType: 'GT_RANKED',
  formatType: 'FT_WILD',
  secretEvents: [],
  secrets: [{ entity: 70, cardClass: 'HUNTER', since: 0 }],
  secretsRevealed: [],
  secretsByClass: new Map([
    ['HUNTER', HUNTER],
    ['MAGE', MAGE],
  ]),
  standardSets: new Set(['CORE', 'NEWSET']),
  ...over,
});

const possible = (list: ReturnType<typeof secretCandidates>) =>
  Object.fromEntries(list.map((c) => [c.id, c.possible]));

describe('secret candidates', () => {
  it('none without a secret in play', () => {
    expect(secretCandidates(input({ secrets: [], secretEvents: events(HERO_ATTACK) }))).toEqual([]);
  });

  it('list the class secrets by cost and then by name, with the cards that have no rule marked', () => {
    expect(secretCandidates(input({}))).toEqual([
      { id: 'NEW_001', name: 'Новая ловушка', cost: 1, possible: true, unknownRule: true },
      { id: 'EX1_610', name: 'Взрывная ловушка', cost: 2, possible: true, unknownRule: false },
      { id: 'EX1_611', name: 'Замораживающая ловушка', cost: 2, possible: true, unknownRule: false },
      { id: 'EX1_554', name: 'Змеиная ловушка', cost: 2, possible: true, unknownRule: false },
      { id: 'EX1_533', name: 'Перенаправление', cost: 2, possible: true, unknownRule: false },
    ]);
  });

  it('a card without a cost sorts as cost 0, a card without a name shows its id, names sort as in Russian', () => {
    const cards = [
      { id: 'C_1', cost: 1, name: 'Жук' },
      { id: 'C_2', cost: 1, name: 'Ёж' },
      { id: 'C_3', cost: 1, name: 'Еда' },
      { id: 'A_1' },
    ];
    const list = secretCandidates(input({ secretsByClass: new Map([['HUNTER', cards]]) }));
    expect(list.map((c) => [c.id, c.name, c.cost])).toEqual([
      ['A_1', 'A_1', null],
      ['C_3', 'Еда', 1],
      ['C_2', 'Ёж', 1],
      ['C_1', 'Жук', 1],
    ]);
  });

  it.each([
    ['FT_WILD', new Set(['CORE']), ['EX1_289', 'EX1_287', 'TOKEN_SET']],
    ['FT_STANDARD', new Set(['CORE']), ['EX1_289', 'EX1_287']],
    ['FT_STANDARD', new Set(['EXPERT1']), []],
    // the base does not know the Standard sets yet: nothing is left out
    ['FT_STANDARD', new Set<string>(), ['EX1_289', 'EX1_287', 'TOKEN_SET']],
  ])('in %s with Standard sets %o the mage candidates are %o', (formatType, standardSets, ids) => {
    const list = secretCandidates(
      input({ formatType, standardSets, secrets: [{ entity: 9, cardClass: 'MAGE', since: 0 }] }),
    );
    expect(list.map((c) => c.id).sort()).toEqual([...ids].sort());
  });

  it('a secret of a class the base has no secrets for, or of no class, has no candidates', () => {
    expect(secretCandidates(input({ secrets: [{ entity: 9, cardClass: 'ROGUE', since: 0 }] }))).toEqual([]);
    expect(secretCandidates(input({ secrets: [{ entity: 9, cardClass: null, since: 0 }] }))).toEqual([]);
  });

  it('an attack on the hero that set nothing off crosses out the hero traps and keeps the minion traps', () => {
    const list = secretCandidates(input({ secretEvents: events(HERO_ATTACK) }));
    expect(possible(list)).toEqual({
      NEW_001: true,
      EX1_610: false,
      EX1_611: true, // the attacker is a hero
      EX1_554: true, // needs a minion to be attacked
      EX1_533: false,
    });
    const mage = secretCandidates(
      input({ secretEvents: events(HERO_ATTACK), secrets: [{ entity: 9, cardClass: 'MAGE', since: 0 }] }),
    );
    expect(possible(mage)).toMatchObject({ EX1_289: false, EX1_287: true });
  });

  it('an event that set off another secret crosses nothing out', () => {
    const list = secretCandidates(input({ secretEvents: events({ ...HERO_ATTACK, triggered: 'EX1_289' }) }));
    expect(list.every((c) => c.possible)).toBe(true);
  });

  it('only events after the secret came into play count', () => {
    const secretEvents = events(HERO_ATTACK, { kind: 'heroPower' });
    const before = secretCandidates(
      input({ secretEvents, secrets: [{ entity: 70, cardClass: 'HUNTER', since: 1 }] }),
    );
    expect(before.every((c) => c.possible)).toBe(true);
    const after = secretCandidates(
      input({ secretEvents, secrets: [{ entity: 70, cardClass: 'HUNTER', since: 0 }] }),
    );
    expect(possible(after).EX1_610).toBe(false);
  });

  it.each([
    ['GT_RANKED', ['EX1_610', 'EX1_610'], false],
    ['GT_CASUAL', ['EX1_610', 'EX1_554', 'EX1_610'], false],
    ['GT_VS_FRIEND', ['EX1_610', 'EX1_610'], false],
    ['GT_VS_AI', ['EX1_610', 'EX1_610'], false],
    ['GT_RANKED', ['EX1_610'], true],
    ['GT_ARENA', ['EX1_610', 'EX1_610'], true],
    ['GT_TAVERNBRAWL', ['EX1_610', 'EX1_610', 'EX1_610'], true],
  ])('in %s, after %o went off, EX1_610 possible: %s', (gameType, secretsRevealed, stillPossible) => {
    const list = secretCandidates(input({ gameType, secretsRevealed }));
    expect(possible(list)).toMatchObject({ EX1_610: stillPossible, EX1_554: true });
  });

  it('a card possible for any secret in play is possible; one row per name with the first id met', () => {
    const reprint = { id: 'CORE_EX1_610', name: 'Взрывная ловушка', cost: 2, set: 'CORE' };
    const list = secretCandidates(
      input({
        secretsByClass: new Map([['HUNTER', [...HUNTER, reprint]]]),
        secretEvents: events(HERO_ATTACK, { kind: 'heroPower' }),
        secrets: [
          { entity: 70, cardClass: 'HUNTER', since: 0 },
          { entity: 71, cardClass: 'HUNTER', since: 1 },
        ],
      }),
    );
    expect(list.filter((c) => c.name === 'Взрывная ловушка')).toEqual([
      { id: 'EX1_610', name: 'Взрывная ловушка', cost: 2, possible: true, unknownRule: false },
    ]);
  });

  it('with both secrets in play since the attack, a hero trap is crossed out for all and stays so', () => {
    const list = secretCandidates(
      input({
        secretEvents: events(HERO_ATTACK),
        secrets: [
          { entity: 70, cardClass: 'HUNTER', since: 0 },
          { entity: 71, cardClass: 'MAGE', since: 0 },
        ],
      }),
    );
    expect(possible(list)).toMatchObject({ EX1_610: false, EX1_289: false, EX1_287: true, EX1_554: true });
  });
});
