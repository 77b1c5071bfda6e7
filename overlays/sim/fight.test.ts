import { describe, expect, it } from 'vitest';
import type { Battle } from './battle';
import { makeEffectTables, type EffectEntry } from './effects';
import { attack, nextAttacker, playCombat, strike, type CombatResult } from './fight';
import { seededRandom } from './random';
import { createBattle } from './setup';
import { simulateCombats } from './simulate';
import type { SimMinion } from './minion';
import type { CombatSnapshot, SnapshotMinion } from '../../ui/game/bg/combat-snapshot';
import { minion, side, snapshot, testBattle, testLookup, testPools } from './test-boards';

const RULES = { turn: 10, playersAlive: 8, duo: false };

function playOnce(board: CombatSnapshot, seed = 1) {
  const battle = testBattle(board, undefined, seed);
  const result: CombatResult = { outcome: 'tie', damage: 0 };
  const first = board.first === 'me' ? 0 : board.first === 'opponent' ? 1 : null;
  playCombat(battle, first, RULES, result);
  return { battle, result };
}

/** Plays a combat (the user's side first) and answers who struck, in order, as a trinket on each side saw it. */
function attackOrder(
  mine: SnapshotMinion[],
  theirs: SnapshotMinion[],
  cards: Record<string, EffectEntry> = {},
) {
  const strikes: string[] = [];
  const log: EffectEntry = {
    allyAttacks: (_b, _self, context) => void strikes.push(context.attacker.cardId),
  };
  const board = snapshot(side(mine, { trinkets: ['LOG'] }), side(theirs, { trinkets: ['LOG'] }));
  playCombat(testBattle(board, makeEffectTables({ ...cards, LOG: log })), 0, RULES, {
    outcome: 'tie',
    damage: 0,
  });
  return strikes;
}

function odds(board: CombatSnapshot, runs: number, seed = 5) {
  return simulateCombats(board, testLookup, { runs, timeMs: Infinity, random: seededRandom(seed) });
}

describe('boards whose result is forced', () => {
  const cases: { name: string; board: CombatSnapshot; outcome: 'win' | 'tie' | 'loss' }[] = [
    {
      name: 'a 2/2 against a lone 1/1',
      board: snapshot(side([minion('A', 2, 2)]), side([minion('B', 1, 1)]), { first: null }),
      outcome: 'win',
    },
    {
      name: 'two boards of 0-attack minions',
      board: snapshot(side([minion('A', 0, 3), minion('A', 0, 1)]), side([minion('B', 0, 2)])),
      outcome: 'tie',
    },
    {
      name: 'a taunt must be struck first (the 5-attack taunt kills the attacker)',
      board: snapshot(
        side([minion('A', 1, 5)]),
        side([minion('B', 0, 1), minion('C', 5, 1, { taunt: true })]),
      ),
      outcome: 'loss',
    },
    {
      name: 'a stealthed taunt is passed over for the visible minion',
      board: snapshot(
        side([minion('A', 3, 3)]),
        side([minion('B', 0, 2), minion('C', 3, 3, { taunt: true, stealth: true })]),
      ),
      // Striking the taunt first would leave the 0/2 standing: a loss instead.
      outcome: 'tie',
    },
    {
      name: 'venomous kills through any health once the shield is gone',
      board: snapshot(
        side([minion('A', 1, 10, { venomous: true, divineShield: true })]),
        side([minion('B', 1, 40)]),
      ),
      outcome: 'win',
    },
  ];

  it.each(cases)('$name', ({ board, outcome }) => {
    const result = odds(board, 200);
    expect(result.runs).toBe(200);
    expect(result[outcome]).toBe(1);
  });

  it('leaves the 2/2 with 1 health and deals its tavern tier plus its own tier', () => {
    const board = snapshot(
      side([minion('A', 2, 2, { tier: 1 })], { tavernTier: 3 }),
      side([minion('B', 1, 1, { tier: 2 })]),
      { first: 'opponent' },
    );
    const { battle, result } = playOnce(board);
    expect(result).toEqual({ outcome: 'win', damage: 4 });
    expect(battle.sides[0].board.map((m) => m.health)).toEqual([1]);
    expect(battle.sides[1].board).toEqual([]);
  });

  it('ends two 0-attack boards without a strike', () => {
    const board = snapshot(side([minion('A', 0, 3)]), side([minion('B', 0, 2, { divineShield: true })]));
    const { battle, result } = playOnce(board);
    expect(result.outcome).toBe('tie');
    expect(battle.sides[1].board[0]!.divineShield).toBe(true);
  });

  it('stops after 500 rounds of minions that cannot hurt each other and calls it a tie', () => {
    // The shielded 1/1 falls soon; then two 1-attack minions with huge health trade blows for ever.
    const board = snapshot(
      side([minion('A', 1, 1e9)]),
      side([minion('B', 1, 1, { divineShield: true }), minion('C', 1, 1e9)]),
    );
    const { battle, result } = playOnce(board);
    expect(result).toEqual({ outcome: 'tie', damage: 0 });
    expect(battle.sides[0].board.length).toBe(1);
  });
});

describe('one attack', () => {
  it.each([
    { name: 'strikes twice while the attacker lives', health: 5, strikes: ['W', 'W'] },
    { name: 'stops when the attacker died on the first strike', health: 1, strikes: ['W'] },
  ])('windfury $name', ({ health, strikes }) => {
    const mine = [minion('W', 1, health, { windfury: true })];
    expect(attackOrder(mine, [minion('B', 1, 1), minion('B', 1, 1)])).toEqual(strikes);
  });

  it('a reborn copy of a minion that died attacking waits for the next cycle', () => {
    const mine = [minion('TOKEN', 1, 1, { reborn: true }), minion('X', 1, 100, { taunt: true })];
    expect(attackOrder(mine, [minion('D', 1, 100)]).slice(0, 5)).toEqual(['TOKEN', 'D', 'X', 'D', 'TOKEN']);
  });

  it('when every enemy is stealthed, all lose stealth and one of them is struck', () => {
    const battle = testBattle(
      snapshot(
        side([minion('A', 1, 10)]),
        side([minion('B', 0, 1, { stealth: true }), minion('C', 0, 5, { stealth: true })]),
      ),
    );
    strike(battle, battle.sides[0].board[0]!);
    const enemy = battle.sides[1].board;
    expect(enemy.every((m) => !m.stealth)).toBe(true);
    const struck = battle.sides[1].dead.length + enemy.filter((m) => m.health < m.maxHealth).length;
    expect(struck).toBe(1);
  });

  it('an attacker loses its own stealth', () => {
    const battle = testBattle(
      snapshot(side([minion('A', 1, 10, { stealth: true })]), side([minion('B', 0, 5)])),
    );
    attack(battle, battle.sides[0].board[0]!);
    expect(battle.sides[0].board[0]!.stealth).toBe(false);
  });
});

describe('attack order', () => {
  it('takes the leftmost minion with attack that has not attacked, then starts a new cycle', () => {
    const battle = testBattle(
      snapshot(side([minion('Z', 0, 5), minion('A', 1, 5), minion('B', 1, 5)]), side([minion('E', 0, 1)])),
    );
    const own = battle.sides[0];
    const order: string[] = [];
    for (let i = 0; i < 3; i++) {
      const next = nextAttacker(own)!;
      order.push(next.cardId);
      next.attacked = true;
    }
    expect(order).toEqual(['A', 'B', 'A']);
    expect(own.board.filter((m) => m.attacked).map((m) => m.cardId)).toEqual(['A']);
  });

  it('a side without attack passes its turns while the other side keeps attacking', () => {
    const board = snapshot(side([minion('A', 0, 5)]), side([minion('B', 1, 1), minion('C', 2, 1)]));
    const { battle, result } = playOnce(board);
    expect(result.outcome).toBe('loss');
    expect(battle.sides[1].board.length).toBe(2);
  });

  it('a minion summoned to attack at once strikes before the turn passes on', () => {
    const cards = {
      RALLY: { rally: (b: Battle, self: SimMinion) => void b.summon(self, 'TOKEN', 1, { attackNow: true }) },
    };
    const order = attackOrder([minion('RALLY', 1, 100)], [minion('D', 1, 100)], cards);
    expect(order.slice(0, 5)).toEqual(['RALLY', 'TOKEN', 'D', 'RALLY', 'TOKEN']);
  });
});

describe('chance', () => {
  // Each run is a Bernoulli trial; four standard errors leave a fixed seed far from a false alarm.
  const tolerance = (p: number, runs: number) => 4 * Math.sqrt((p * (1 - p)) / runs);

  it('picks among the targets uniformly', () => {
    // Striking the 5/1 first trades the attacker for it (loss); striking the 0/1 first leaves a tie.
    const board = snapshot(side([minion('A', 1, 5)]), side([minion('B', 0, 1), minion('C', 5, 1)]));
    const runs = 4000;
    const result = odds(board, runs);
    expect(result.win).toBe(0);
    expect(Math.abs(result.loss - 0.5)).toBeLessThan(tolerance(0.5, runs));
    expect(result.tie + result.loss).toBeCloseTo(1, 10);
  });

  it('a mirror board wins about as often as it loses', () => {
    const stats: [number, number][] = [
      [3, 2],
      [2, 4],
      [5, 1],
      [1, 6],
      [4, 4],
      [6, 3],
      [2, 2],
    ];
    const warband = side(stats.map(([attack, health], i) => minion(`M${i}`, attack, health)));
    const runs = 4000;
    const result = odds(snapshot(warband, warband, { first: null }), runs, 11);
    // The spread of win − loss per run is at most sqrt(p(win) + p(loss)).
    const spread = Math.sqrt(result.win + result.loss);
    expect(Math.abs(result.win - result.loss)).toBeLessThan((4 * spread) / Math.sqrt(runs));
    expect(result.win).toBeGreaterThan(0.2);
  });

  it('repeats itself exactly with the same seed', () => {
    const warband = side([minion('A', 3, 2), minion('B', 2, 3), minion('C', 1, 4)]);
    const board = snapshot(warband, warband, { first: null });
    expect(odds(board, 500, 3)).toEqual(odds(board, 500, 3));
  });
});

describe('combats played one after another on the same battle', () => {
  // Tokens that are buffed, shielded and enchanted, then die and come back: a minion object of one combat
  // that is reused in the next must carry nothing over.
  const tables = makeEffectTables({
    SPAWNER: {
      deathrattle: (b, self) => {
        for (const token of b.summon(self, 'SHIELDED', 2)) {
          b.buff(token, 3, 3);
          b.give(token, 'venomous');
          b.enchant(token, 'MARK');
        }
      },
    },
  });
  const board = snapshot(
    side([minion('SPAWNER', 2, 2), minion('SPAWNER', 3, 1), minion('A', 2, 6)]),
    side([minion('B', 4, 4), minion('SPAWNER', 1, 3), minion('C', 3, 5, { divineShield: true })]),
    { first: null },
  );
  const state = (battle: Battle, result: CombatResult) => [
    result,
    battle.sides.map((own) =>
      own.board.map((m) => [m.cardId, m.attack, m.health, m.keywordMask(), m.enchantments]),
    ),
  ];

  it('play each combat as a fresh battle would', () => {
    for (let seed = 1; seed <= 20; seed++) {
      const reused = createBattle(board, testLookup, testPools, tables, seededRandom(seed));
      const random = seededRandom(seed);
      const played = [0, 1].map(() => {
        const fresh = createBattle(board, testLookup, testPools, tables, random);
        const result: CombatResult = { outcome: 'tie', damage: 0 };
        playCombat(fresh, null, RULES, result);
        return state(fresh, result);
      });
      const result: CombatResult = { outcome: 'tie', damage: 0 };
      playCombat(reused, null, RULES, result);
      reused.reset();
      playCombat(reused, null, RULES, result);
      expect(state(reused, result), `seed ${seed}`).toEqual(played[1]);
    }
  });
});

describe('Duos', () => {
  const reserve = (minions = [minion('R', 5, 5, { tier: 4 })]) => ({ side: side(minions), turn: 9 });

  it('the teammate takes over an empty board and can win the combat', () => {
    const board = snapshot(side([minion('A', 1, 1)]), side([minion('B', 1, 1), minion('C', 1, 1)]), {
      duo: { me: reserve(), opponent: null, unseen: ['opponent'] },
    });
    const { battle, result } = playOnce(board);
    expect(result.outcome).toBe('win');
    expect(battle.sides[0].board.map((m) => m.cardId)).toEqual(['R']);
  });

  it("a winner's teammate adds the tiers of the minions that would fit on the board", () => {
    const teammate = reserve([4, 3, 2].map((tier) => minion('R', 1, 1, { tier })));
    const mine = side(
      [1, 1, 1, 1, 1].map(() => minion('A', 5, 5, { tier: 1 })),
      { tavernTier: 2 },
    );
    const board = snapshot(mine, side([minion('B', 1, 1)]), {
      duo: { me: teammate, opponent: null, unseen: [] },
    });
    const { result } = playOnce(board);
    // Tavern 2 + five minions of tier 1 + the first two of the teammate's (4 + 3).
    expect(result).toEqual({ outcome: 'win', damage: 14 });
  });
});
