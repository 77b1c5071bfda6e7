// One combat: whose turn it is, who attacks, whom it strikes, until a board is empty.
import type { Battle } from './battle';
import { capDamage, sideDamage, type DamageRules } from './damage';
import { resolveDeaths } from './deaths';
import type { SimMinion } from './minion';
import type { SimSide } from './side';

export const MAX_ROUNDS = 500;

export type Outcome = 'win' | 'tie' | 'loss';

export interface CombatResult {
  outcome: Outcome;
  /** Damage to the losing hero; 0 on a tie. */
  damage: number;
}

/**
 * Plays one combat on the battle's current sides. `first` is the side that attacks first when the log
 * told it (0 the user, 1 the opponent). Writes into `result` so that the run loop allocates nothing.
 */
export function playCombat(
  battle: Battle,
  first: number | null,
  rules: DamageRules,
  result: CombatResult,
): void {
  const sides = battle.sides;
  let attacking = first ?? byMinionCount(battle);
  for (let round = 0; round < MAX_ROUNDS; round++) {
    let swapped = false;
    for (let s = 0; s < 2; s++) {
      if (sides[s]!.board.length === 0 && battle.swapInReserve(s)) swapped = true;
    }
    if (swapped) attacking = byMinionCount(battle);
    if (sides[0].board.length === 0 || sides[1].board.length === 0) break;
    if (battle.attackNowPending > 0) {
      const urgent = findAttackNow(sides[0]) ?? findAttackNow(sides[1]);
      if (urgent) {
        battle.attackNowPending--;
        urgent.attackNow = false;
        urgent.attacked = true;
        attack(battle, urgent);
        continue;
      }
      battle.attackNowPending = 0;
    }
    const attacker = nextAttacker(sides[attacking]!);
    // Marked before it attacks, so that a reborn copy taking its place keeps its turn.
    if (attacker) {
      attacker.attacked = true;
      attack(battle, attacker);
    } else if (!hasAttacker(sides[1 - attacking]!)) {
      break;
    }
    attacking = 1 - attacking;
  }
  const mine = sides[0].board.length > 0;
  const theirs = sides[1].board.length > 0;
  if (mine && !theirs) {
    result.outcome = 'win';
    result.damage = capDamage(sideDamage(sides[0], battle.reserves[0]), rules);
  } else if (theirs && !mine) {
    result.outcome = 'loss';
    result.damage = capDamage(sideDamage(sides[1], battle.reserves[1]), rules);
  } else {
    result.outcome = 'tie';
    result.damage = 0;
  }
}

function byMinionCount(battle: Battle): number {
  const mine = battle.sides[0].board.length;
  const theirs = battle.sides[1].board.length;
  return mine > theirs ? 0 : theirs > mine ? 1 : battle.randomInt(2);
}

function findAttackNow(side: SimSide): SimMinion | null {
  for (const minion of side.board) if (minion.attackNow && minion.alive) return minion;
  return null;
}

function hasAttacker(side: SimSide): boolean {
  for (const minion of side.board) if (minion.attack > 0 && minion.alive) return true;
  return false;
}

/** The leftmost minion with attack that has not attacked yet; when all have, a new cycle begins. */
export function nextAttacker(side: SimSide): SimMinion | null {
  let leftmost: SimMinion | null = null;
  for (const minion of side.board) {
    if (minion.attack <= 0 || !minion.alive) continue;
    if (!minion.attacked) return minion;
    leftmost ??= minion;
  }
  if (!leftmost) return null;
  for (const minion of side.board) minion.attacked = false;
  return leftmost;
}

/** An attack: one strike, or two with windfury while the attacker lives and the enemy has minions. */
export function attack(battle: Battle, attacker: SimMinion): void {
  attacker.stealth = false;
  const enemy = battle.sides[1 - attacker.side]!;
  const strikes = attacker.windfury ? 2 : 1;
  for (let i = 0; i < strikes && attacker.alive && enemy.board.length > 0; i++) strike(battle, attacker);
}

export function strike(battle: Battle, attacker: SimMinion): void {
  const own = battle.sides[attacker.side]!;
  const enemy = battle.sides[1 - attacker.side]!;
  const target = battle.guide ? guidedTarget(battle, attacker, enemy) : chooseTarget(battle, enemy);
  if (!target) return;
  const context = battle.context;
  context.attacker = attacker;
  context.target = target;
  attacker.entry?.rally?.(battle, attacker, context);
  for (const entry of attacker.enchantEntries) entry.rally?.(battle, attacker, context);
  battle.runStrikeHook(own, 'allyAttacks', context, attacker);
  battle.runMinionHook(enemy, 'allyAttacked', target, null);
  if (!attacker.skipDamage && attacker.alive && target.alive) battle.exchange(attacker, target);
  attacker.skipDamage = false;
  if (attacker.alive) attacker.entry?.afterAttack?.(battle, attacker, context);
  battle.runStrikeHook(own, 'afterAllyAttacks', context, attacker);
  resolveDeaths(battle);
}

/** A random visible enemy, taunts first; when every enemy hides in stealth, they all lose it. */
export function chooseTarget(battle: Battle, enemy: SimSide): SimMinion | null {
  const board = enemy.board;
  let alive = 0;
  let visible = 0;
  let taunts = 0;
  for (const minion of board) {
    if (!minion.alive) continue;
    alive++;
    if (minion.stealth) continue;
    visible++;
    if (minion.taunt) taunts++;
  }
  if (alive === 0) return null;
  if (visible === 0) {
    for (const minion of board) {
      if (!minion.alive) continue;
      minion.stealth = false;
      if (minion.taunt) taunts++;
    }
    visible = alive;
  }
  let k = battle.randomInt(taunts > 0 ? taunts : visible);
  for (const minion of board) {
    if (!minion.alive || minion.stealth || (taunts > 0 && !minion.taunt)) continue;
    if (k-- === 0) return minion;
  }
  return null;
}

/** The minions a strike may hit, as `chooseTarget` draws from them (stealth dropped when all hide). */
export function targetCandidates(enemy: SimSide): SimMinion[] {
  const alive = enemy.board.filter((minion) => minion.alive);
  let visible = alive.filter((minion) => !minion.stealth);
  if (visible.length === 0) {
    for (const minion of alive) minion.stealth = false;
    visible = alive;
  }
  const taunts = visible.filter((minion) => minion.taunt);
  return taunts.length > 0 ? taunts : visible;
}

function guidedTarget(battle: Battle, attacker: SimMinion, enemy: SimSide): SimMinion | null {
  const candidates = targetCandidates(enemy);
  return candidates.length === 0 ? null : battle.guide!.target(battle, attacker, candidates);
}
