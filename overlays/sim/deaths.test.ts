import { describe, expect, it } from 'vitest';
import { cardInfo } from './cards';
import { MAX_DEATH_PASSES, resolveDeaths } from './deaths';
import { makeEffectTables } from './effects';
import { playCombat, type CombatResult } from './fight';
import { seededRandom } from './random';
import { createBattle } from './setup';
import { minion, side, snapshot, testBattle, testLookup, testPools } from './test-boards';

const filler = (n: number) => Array.from({ length: n }, (_, i) => minion(`F${i}`, 1, 5));

describe('reborn', () => {
  it('returns in its own place even on a full board, with 1 health and without reborn', () => {
    const board = filler(7);
    board[3] = minion('UNDEAD', 4, 4, { reborn: true, tier: 3 });
    const battle = testBattle(snapshot(side(board), side([minion('E', 1, 1)])));
    const own = battle.sides[0];
    battle.destroy(own.board[3]!);
    resolveDeaths(battle);
    const back = own.board[3]!;
    expect(own.board.length).toBe(7);
    expect([back.cardId, back.attack, back.health, back.reborn, back.tier]).toEqual([
      'UNDEAD',
      2,
      1,
      false,
      3,
    ]);
  });

  it('does not return when deathrattles of the same deaths filled the board', () => {
    const tables = makeEffectTables({
      SPAWNER: { deathrattle: (b, self) => void b.summon(self, 'TOKEN', 2) },
    });
    const board = filler(5);
    board.push(minion('UNDEAD', 4, 4, { reborn: true }), minion('SPAWNER', 1, 1));
    const battle = testBattle(snapshot(side(board), side([minion('E', 1, 1)])), tables);
    const own = battle.sides[0];
    battle.destroy(own.board[5]!);
    battle.destroy(own.board[6]!);
    resolveDeaths(battle);
    expect(own.board.map((m) => m.cardId)).toEqual(['F0', 'F1', 'F2', 'F3', 'F4', 'TOKEN', 'TOKEN']);
  });
});

describe('after deaths', () => {
  it('tells every ally of each death and counts avenge down by the number of deaths', () => {
    const told: string[] = [];
    let avenged = 0;
    const tables = makeEffectTables({
      WATCHER: {
        allyDied: (_b, _self, dead) => void told.push(dead.cardId),
        avenge: { count: 3, run: () => void avenged++ },
      },
    });
    const battle = testBattle(
      snapshot(
        side([minion('A', 1, 1), minion('WATCHER', 1, 9), minion('B', 1, 1)]),
        side([minion('E', 1, 1)]),
      ),
      tables,
    );
    const [a, watcher, b] = battle.sides[0].board;
    battle.destroy(a!);
    battle.destroy(b!);
    resolveDeaths(battle);
    expect(told).toEqual(['A', 'B']);
    expect([avenged, watcher!.avenge]).toEqual([0, 1]);
    battle.destroy(battle.sides[1].board[0]!);
    resolveDeaths(battle);
    expect([avenged, watcher!.avenge]).toEqual([0, 1]); // enemy deaths do not count
  });

  it('runs an avenge as often as its count was passed', () => {
    let avenged = 0;
    const tables = makeEffectTables({ WATCHER: { avenge: { count: 2, run: () => void avenged++ } } });
    const battle = testBattle(
      snapshot(side([...filler(5), minion('WATCHER', 1, 9)]), side([minion('E', 1, 1)])),
      tables,
    );
    for (const m of battle.sides[0].board.slice(0, 5)) battle.destroy(m);
    resolveDeaths(battle);
    // 2 − 5 = −3: runs at −3 and −1, then stands at 1.
    expect([avenged, battle.sides[0].board[0]!.avenge]).toEqual([2, 1]);
  });

  it('runs deathrattles once more for each extra from alive allies, counting every run', () => {
    const afterwards: string[] = [];
    const tables = makeEffectTables(
      {
        SPAWNER: { deathrattle: (b, self) => void b.summon(self, 'TOKEN', 1) },
        DOUBLER: { extraDeathrattles: 1, allyDeathrattle: () => void afterwards.push('ally') },
      },
      { ENCH: { deathrattle: (b, self) => void b.summon(self, 'TAUNT_TOKEN', 1) } },
    );
    const battle = testBattle(
      snapshot(
        side([minion('SPAWNER', 1, 1, { enchantments: ['ENCH', 'UNKNOWN_ENCH'] }), minion('DOUBLER', 1, 9)]),
        side([minion('E', 1, 1)]),
      ),
      tables,
    );
    const own = battle.sides[0];
    battle.destroy(own.board[0]!);
    resolveDeaths(battle);
    expect(own.board.map((m) => m.cardId)).toEqual([
      'TOKEN',
      'TAUNT_TOKEN',
      'TOKEN',
      'TAUNT_TOKEN',
      'DOUBLER',
    ]);
    expect(own.counters.get('deathrattles')).toBe(4);
    expect(afterwards).toEqual(['ally', 'ally', 'ally', 'ally']);
  });

  it("a side's trinket acts when its board becomes empty", () => {
    const tables = makeEffectTables({
      LAST_STAND: { boardEmpty: (b, self) => void b.summon(self, 'TAUNT_TOKEN', 1) },
    });
    const board = snapshot(
      side([minion('A', 1, 1)], { trinkets: ['LAST_STAND'] }),
      side([minion('B', 1, 1)]),
    );
    const result: CombatResult = { outcome: 'tie', damage: 0 };
    playCombat(testBattle(board, tables), 0, { turn: 10, playersAlive: 8, duo: false }, result);
    expect(result).toEqual({ outcome: 'win', damage: 1 + 2 });
  });
});

describe('a chain of deaths', () => {
  it('that never ends gives the combat up instead of hanging', () => {
    // A faulty entry: every death summons a copy that arrives dead.
    const tables = makeEffectTables({
      LOOP: { deathrattle: (b, self) => void b.summon(self, 'LOOP', 1, { stats: { attack: 1, health: 0 } }) },
    });
    const lookup = new Map(testLookup).set('LOOP', cardInfo({ attack: 1, health: 0 }));
    const board = snapshot(side([minion('LOOP', 1, 1)]), side([minion('E', 1, 1)]));
    const battle = createBattle(board, lookup, testPools, tables, seededRandom(1));
    battle.destroy(battle.sides[0].board[0]!);
    expect(() => resolveDeaths(battle)).toThrow(`больше ${MAX_DEATH_PASSES} проходов`);
  });

  it('that ends after many passes is played out', () => {
    let left = MAX_DEATH_PASSES - 1;
    const tables = makeEffectTables({
      CHAIN: {
        deathrattle: (b, self) => {
          if (left-- > 0) b.summon(self, 'CHAIN', 1, { stats: { attack: 1, health: 0 } });
        },
      },
    });
    const lookup = new Map(testLookup).set('CHAIN', cardInfo({ attack: 1, health: 1 }));
    const board = snapshot(side([minion('CHAIN', 1, 1), minion('A', 1, 1)]), side([minion('E', 1, 1)]));
    const battle = createBattle(board, lookup, testPools, tables, seededRandom(1));
    battle.destroy(battle.sides[0].board[0]!);
    resolveDeaths(battle);
    expect(battle.sides[0].board.map((m) => m.cardId)).toEqual(['A']);
    expect(battle.sides[0].dead.length).toBe(MAX_DEATH_PASSES);
  });
});

describe('a waiting deity', () => {
  const deity = { dbfId: 900, remaining: 2, attack: 10, health: 12 };

  it('rises in the place of the Aberration that counted it down to 0, after its own hook', () => {
    let awake = 0;
    const tables = makeEffectTables({ DEITY: { afterAwaken: () => void awake++ } });
    const board = [
      minion('ABERRATION', 2, 2),
      minion('A', 1, 5),
      minion('ABERRATION', 2, 2),
      minion('B', 1, 5),
    ];
    const battle = testBattle(snapshot(side(board, { deity }), side([minion('E', 1, 1)])), tables);
    const own = battle.sides[0];
    battle.destroy(own.board[0]!);
    resolveDeaths(battle);
    expect([own.deity!.remaining, own.deity!.awake, awake]).toEqual([1, false, 0]);
    battle.destroy(own.board[1]!);
    resolveDeaths(battle);
    // The card is a 3/4, so what its base has beyond 1/1 comes off the stored 10/12.
    expect(own.board.map((m) => [m.cardId, m.attack, m.health])).toEqual([
      ['A', 1, 5],
      ['DEITY', 8, 9],
      ['B', 1, 5],
    ]);
    expect(awake).toBe(1);
    battle.buffDeity(own.board[0]!, 2, 1);
    expect([own.board[1]!.attack, own.deity!.attack]).toEqual([10, 12]);
  });

  it("is not counted down by its own card's death", () => {
    const board = [minion('DEITY', 3, 4), minion('ABERRATION', 2, 2)];
    const battle = testBattle(snapshot(side(board, { deity }), side([minion('E', 1, 1)])));
    const own = battle.sides[0];
    battle.destroy(own.board[0]!);
    battle.destroy(own.board[1]!);
    resolveDeaths(battle);
    expect(own.deity!.remaining).toBe(1);
  });
});
