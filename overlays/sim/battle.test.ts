import { describe, expect, it } from 'vitest';
import type { Battle } from './battle';
import { makeEffectTables, type EffectEntry } from './effects';
import { strike } from './fight';
import type { SimMinion } from './minion';
import type { SnapshotMinion, SnapshotSide } from '../../ui/game/bg/combat-snapshot';
import { minion, side, snapshot, testBattle } from './test-boards';

function battleOf(
  mine: SnapshotMinion[],
  extra: Partial<SnapshotSide> = {},
  cards: Record<string, EffectEntry> = {},
) {
  const battle = testBattle(snapshot(side(mine, extra), side([minion('E', 1, 1)])), makeEffectTables(cards));
  return { battle, own: battle.sides[0], board: battle.sides[0].board };
}

const ids = (list: readonly SimMinion[]) => list.map((m) => m.cardId);

describe('summon', () => {
  it.each([
    {
      name: 'right of a living summoner',
      dead: false,
      right: false,
      expected: ['A', 'S', 'TOKEN', 'TOKEN', 'B'],
    },
    {
      name: 'in the place of a dead summoner',
      dead: true,
      right: false,
      expected: ['A', 'TOKEN', 'TOKEN', 'B'],
    },
    {
      name: 'right of a dead summoner when asked',
      dead: true,
      right: true,
      expected: ['A', 'TOKEN', 'TOKEN', 'B'],
    },
  ])('places tokens $name', ({ dead, right, expected }) => {
    const { battle, own, board } = battleOf([minion('A', 1, 1), minion('S', 1, 1), minion('B', 1, 1)]);
    const summoner = board[1]!;
    summoner.attacked = true;
    if (dead) summoner.gone = true;
    const placed = battle.summon(summoner, 'TOKEN', 2, { right });
    expect(ids(board.filter((m) => !m.gone))).toEqual(expected);
    // Tokens never take the summoner's attacked mark: in the place of a dead attacker they attack next.
    expect(placed.map((m) => m.attacked)).toEqual([false, false]);
    expect(own.present()).toBe(expected.length);
  });

  it.each([
    // A (index 0) dies as a defender while B, right of it, has attacked this round.
    { name: 'left of a minion that has attacked waits for the next round', marked: 'B', expected: true },
    { name: 'left of minions yet to attack attacks in this round', marked: '', expected: false },
  ])('a token placed $name', ({ marked, expected }) => {
    const { battle, board } = battleOf([minion('A', 1, 1), minion('B', 1, 1), minion('C', 1, 1)]);
    for (const m of board) m.attacked = m.cardId === marked;
    board[0]!.gone = true;
    const [token] = battle.summon(board[0]!, 'TOKEN', 1);
    expect(token!.attacked).toBe(expected);
  });

  it('a trinket summons at the end; only as many tokens as the board has room for', () => {
    const { battle, own, board } = battleOf(
      [1, 2, 3, 4, 5].map((i) => minion(`M${i}`, 1, 1)),
      { trinkets: ['TRINKET'] },
      { TRINKET: {} },
    );
    const placed = battle.summon(own.trinkets[0]!, 'TOKEN', 4);
    expect(placed.length).toBe(2);
    expect(ids(board).slice(5)).toEqual(['TOKEN', 'TOKEN']);
    expect(battle.summon(own.trinkets[0]!, 'TOKEN', 1)).toEqual([]);
  });

  it('takes stats and keywords from the card, then the options', () => {
    const { battle, board } = battleOf([minion('S', 1, 1)]);
    const [plain] = battle.summon(board[0]!, 'TAUNT_TOKEN', 1);
    const [custom] = battle.summon(board[0]!, 'TAUNT_TOKEN', 1, {
      stats: { attack: 7, health: 8 },
      keywords: ['windfury'],
    });
    expect([plain!.attack, plain!.health, plain!.tier, plain!.taunt, plain!.windfury]).toEqual([
      2,
      3,
      2,
      true,
      false,
    ]);
    expect([custom!.attack, custom!.health, custom!.maxHealth, custom!.taunt, custom!.windfury]).toEqual([
      7,
      8,
      8,
      true,
      true,
    ]);
    expect(custom!.hasBaseKeyword('windfury')).toBe(true);
  });

  it('aborts on a card the card table does not know, with its message', () => {
    const { battle, board } = battleOf([minion('S', 1, 1)]);
    expect(() => battle.summon(board[0]!, 'BG99_404', 1)).toThrow(
      new Error('Нет карты BG99_404 в пакете — не знаем её статы'),
    );
  });

  it('runs spawned, then the summon rules, then allySummoned of the others', () => {
    const seen: string[] = [];
    const { battle, board } = battleOf(
      [minion('S', 1, 1), minion('WATCH', 1, 1)],
      { counters: { undeadAttack: 2 } },
      {
        UNDEAD: { spawned: (_b, self) => void seen.push(`spawned ${self.attack}`) },
        WATCH: {
          allySummoned: (_b, _self, other) => void seen.push(`summoned ${other.cardId} ${other.attack}`),
        },
      },
    );
    battle.summon(board[0]!, 'UNDEAD', 1);
    battle.summon(board[0]!, 'TOKEN', 1);
    expect(seen).toEqual(['spawned 2', 'summoned UNDEAD 4', 'summoned TOKEN 1']);
  });

  it('moves the strongest hand minions of a tribe to the board right of the summoner', () => {
    const hand = [
      minion('BEAST', 3, 9),
      minion('TOKEN', 9, 10),
      minion('BEAST', 5, 1),
      minion('AMALGAM', 4, 4),
    ];
    const { battle, own, board } = battleOf([minion('S', 1, 1), minion('B', 1, 1)], { hand });
    battle.summonFromHand(board[0]!, 'BEAST', 2);
    expect(board.map((m) => [m.cardId, m.attack])).toEqual([
      ['S', 1],
      ['BEAST', 5],
      ['AMALGAM', 4],
      ['B', 1],
    ]);
    battle.summonFromHand(board[0]!, null, 1, 'health');
    expect(ids(own.hand)).toEqual(['BEAST']);
    expect(board[1]!.cardId).toBe('TOKEN');
  });
});

describe('stats and keywords', () => {
  it('raises max health only for health gains', () => {
    const { battle, board } = battleOf([minion('A', 2, 5)]);
    battle.buff(board[0]!, 1, 2);
    battle.buff(board[0]!, 0, -3);
    expect([board[0]!.attack, board[0]!.health, board[0]!.maxHealth]).toEqual([3, 4, 7]);
  });

  it('a card with a shield threshold gains divine shield once, when a buff brings its attack there', () => {
    const cards = { THRESHOLD: { shieldAtAttack: 6 } };
    const { battle, board } = battleOf([minion('THRESHOLD', 5, 5), minion('THRESHOLD', 6, 5)], {}, cards);
    const [low, high] = board;
    expect([low!.charges, high!.charges]).toEqual([1, 0]);
    battle.buff(high!, 1, 0);
    expect(high!.divineShield).toBe(false);
    battle.buff(low!, 1, 0);
    expect([low!.divineShield, low!.charges]).toEqual([true, 0]);
    battle.damage(low!, 1, high!);
    battle.buff(low!, 1, 0);
    expect(low!.divineShield).toBe(false);
  });

  it('for a card whose shield brings taunt, a broken shield leaves only its own taunt', () => {
    const cards = { GUARD: { tauntWithShield: true } };
    const { battle, board } = battleOf(
      [minion('GUARD', 1, 5), minion('GUARD', 1, 5, { taunt: true })],
      {},
      cards,
    );
    for (const guard of board) battle.give(guard, 'divineShield');
    expect(board.map((m) => m.taunt)).toEqual([true, true]);
    for (const guard of board) battle.damage(guard, 1, guard);
    expect(board.map((m) => [m.divineShield, m.taunt, m.health])).toEqual([
      [false, false, 5],
      [false, true, 5],
    ]);
  });

  it('a blood gem grows by the side bonus and is recorded on the minion', () => {
    const { battle, board } = battleOf([minion('A', 1, 1)], { counters: { gemAttack: 1, gemHealth: 2 } });
    battle.gem(board[0]!, 2);
    battle.gemBonus(board[0]!, 1, 0);
    battle.gem(board[0]!, 1);
    expect([board[0]!.attack, board[0]!.health, board[0]!.gems]).toEqual([
      1 + 4 + 3,
      1 + 6 + 3,
      { attack: 7, health: 9 },
    ]);
  });

  it('a summon rule matches by tribe (every tribe for ALL) or by card-id prefix', () => {
    const board = [
      minion('UNDEAD', 1, 1),
      minion('AMALGAM', 1, 1),
      minion('TOKEN', 1, 1),
      minion('TAUNT_TOKEN', 1, 1),
    ];
    const { battle, own } = battleOf(board);
    battle.spawnBuff(own.board[2]!, 'UNDEAD', 1, 0);
    battle.spawnBuff(own.board[2]!, 'TAUNT_', 0, 5);
    expect(own.board.map((m) => [m.attack, m.health])).toEqual([
      [2, 1],
      [2, 1],
      [1, 1],
      [1, 6],
    ]);
    const [token] = battle.summon(own.board[0]!, 'TAUNT_TOKEN', 1);
    expect([token!.attack, token!.health]).toEqual([2, 8]);
  });
});

describe('exchange and hits', () => {
  function duel(
    attacker: SnapshotMinion,
    defenders: SnapshotMinion[],
    cards: Record<string, EffectEntry> = {},
  ) {
    const battle = testBattle(snapshot(side([attacker]), side(defenders)), makeEffectTables(cards));
    return { battle, attacker: battle.sides[0].board[0]!, enemy: battle.sides[1].board };
  }

  it('a venomous minion striking a divine shield breaks it and stays venomous', () => {
    const { battle, attacker, enemy } = duel(minion('V', 3, 3, { venomous: true }), [
      minion('S', 1, 5, { divineShield: true }),
    ]);
    battle.exchange(attacker, enemy[0]!);
    expect([enemy[0]!.divineShield, enemy[0]!.health, attacker.venomous, attacker.health]).toEqual([
      false,
      5,
      true,
      2,
    ]);
    battle.exchange(attacker, enemy[0]!);
    expect([enemy[0]!.doomed, enemy[0]!.alive, attacker.venomous]).toEqual([true, false, false]);
  });

  it('poison is not used up', () => {
    const { battle, attacker, enemy } = duel(minion('P', 1, 9, { poisonous: true }), [
      minion('A', 1, 9),
      minion('B', 1, 9),
    ]);
    battle.exchange(attacker, enemy[0]!);
    battle.exchange(attacker, enemy[1]!);
    expect(enemy.map((m) => m.doomed)).toEqual([true, true]);
  });

  it('cleave hits both neighbours of the defender with the attack', () => {
    const { battle, attacker, enemy } = duel(
      minion('CLEAVER', 3, 20),
      [minion('L', 1, 9), minion('D', 2, 9), minion('R', 4, 9)],
      {
        CLEAVER: { cleave: true },
      },
    );
    battle.exchange(attacker, enemy[1]!);
    expect(enemy.map((m) => m.health)).toEqual([6, 6, 6]);
    expect(attacker.health).toBe(18);
  });

  it.each([
    { overkill: 'both' as const, neighbours: [4, 4] },
    { overkill: 'one' as const, neighbours: [4, 9] },
  ])('overkill $overkill sends the excess on', ({ overkill, neighbours }) => {
    const { battle, attacker, enemy } = duel(
      minion('BRUTE', 9, 20),
      [minion('L', 1, 9), minion('D', 1, 4), minion('R', 1, 9)],
      {
        BRUTE: { overkill },
      },
    );
    battle.exchange(attacker, enemy[1]!);
    expect(enemy[1]!.health).toBe(-5);
    expect([enemy[0]!.health, enemy[2]!.health].sort((a, b) => a - b)).toEqual(neighbours);
  });

  it('no overkill through a divine shield', () => {
    const { battle, attacker, enemy } = duel(
      minion('BRUTE', 9, 20),
      [minion('L', 1, 9), minion('D', 1, 1, { divineShield: true })],
      {
        BRUTE: { overkill: 'both' },
      },
    );
    battle.exchange(attacker, enemy[1]!);
    expect(enemy[0]!.health).toBe(9);
  });

  it('damage hooks run only once a card that listens is in the combat', () => {
    const hurt: string[] = [];
    const cards = {
      NURSE: { allyDamaged: (_b: Battle, _self: SimMinion, ally: SimMinion) => void hurt.push(ally.cardId) },
    };
    const { battle, attacker, enemy } = duel(
      minion('A', 1, 9),
      [minion('B', 1, 9), minion('C', 1, 9)],
      cards,
    );
    expect(battle.damageHooks).toBe(false);
    const nurse = battle.createMinion('NURSE', 1);
    nurse.health = 5;
    battle.place(battle.sides[1], 2, [nurse]);
    expect(battle.damageHooks).toBe(true);
    battle.exchange(attacker, enemy[0]!);
    expect(hurt).toEqual(['B']);
  });
});

describe('side hooks and records', () => {
  it('a strike runs rally, then the allies’ hooks (trinkets first), then the defenders’', () => {
    const calls: string[] = [];
    const log = (what: string) => () => void calls.push(what);
    const cards: Record<string, EffectEntry> = {
      RALLIER: { rally: log('rally'), afterAttack: log('afterAttack'), allyAttacks: log('self allyAttacks') },
      ALLY: { allyAttacks: log('ally allyAttacks'), afterAllyAttacks: log('ally afterAllyAttacks') },
      CHARM: { allyAttacks: log('trinket allyAttacks') },
      DEFENDER: { allyAttacked: log('defender allyAttacked') },
    };
    const battle = testBattle(
      snapshot(
        side([minion('RALLIER', 1, 9), minion('ALLY', 1, 9)], { trinkets: ['CHARM', 'NOTHING'] }),
        side([minion('DEFENDER', 1, 9)]),
      ),
      makeEffectTables(cards),
    );
    expect(battle.sides[0].trinkets.length).toBe(1);
    strike(battle, battle.sides[0].board[0]!);
    expect(calls).toEqual([
      'rally',
      'trinket allyAttacks',
      'ally allyAttacks',
      'defender allyAttacked',
      'afterAttack',
      'ally afterAllyAttacks',
    ]);
  });

  it('a triggered battlecry runs as often as the most an ally allows and is counted each time', () => {
    let cries = 0;
    let heard = 0;
    const cards: Record<string, EffectEntry> = {
      BEAST: { battlecry: () => void cries++ },
      ECHO: { battlecryTimes: 2, allyBattlecry: () => void heard++ },
    };
    const { battle, own, board } = battleOf(
      [minion('BEAST', 1, 1), minion('ECHO', 1, 1), minion('TOKEN', 1, 1)],
      {},
      cards,
    );
    expect(board.map((m) => battle.hasBattlecry(m))).toEqual([true, false, false]);
    battle.triggerBattlecry(board[0]!);
    battle.triggerBattlecry(board[2]!);
    expect([cries, heard, own.counters.get('battlecries')]).toEqual([2, 2, 2]);
  });

  it('an enchantment attached in combat brings its rally and deathrattle along, once', () => {
    let rallies = 0;
    const tables = makeEffectTables({}, { CHEER: { rally: () => void rallies++, deathrattle: () => {} } });
    const battle = testBattle(snapshot(side([minion('A', 1, 9)]), side([minion('E', 0, 9)])), tables);
    const attacker = battle.sides[0].board[0]!;
    battle.enchant(attacker, 'CHEER');
    battle.enchant(attacker, 'CHEER');
    battle.enchant(attacker, 'UNKNOWN');
    strike(battle, attacker);
    expect([rallies, attacker.rally, battle.hasDeathrattle(attacker), attacker.enchantments]).toEqual([
      1,
      true,
      true,
      ['CHEER', 'UNKNOWN'],
    ]);
  });

  it('hands back the minions that died before combat, by the effect that killed them', () => {
    const diedAtStart = [
      minion('A', 1, 1, { diedBy: 'BG31_999' }),
      minion('B', 2, 2, { diedBy: 'OTHER' }),
      minion('C', 3, 3),
    ];
    const { battle, own } = battleOf([minion('S', 1, 1)], { diedAtStart });
    expect(ids(battle.takeDiedAtStart(own, 'BG31_999'))).toEqual(['A']);
    expect(ids(battle.takeDiedAtStart(own))).toEqual(['B', 'C']);
    expect(own.diedAtStart).toEqual([]);
  });

  it('picks distinct elements, never more than there are', () => {
    const { battle } = battleOf([minion('S', 1, 1)]);
    const picked = battle.pick([1, 2, 3, 4, 5], 3);
    expect(new Set(picked).size).toBe(3);
    expect(battle.pick([1, 2], 5).sort()).toEqual([1, 2]);
    expect(battle.randomFromPool('deathrattle', 3)).toEqual(['DR_POOL', 'DR_POOL', 'DR_POOL']);
  });
});
