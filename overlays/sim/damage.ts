// Damage that a side's win deals to the losing hero.
import { BOARD_LIMIT } from './battle';
import type { SimSide } from './side';

export interface DamageRules {
  turn: number;
  playersAlive: number;
  duo: boolean;
}

/** Tavern tier plus the tiers of the minions left, and in Duos those of the teammate's that fit. */
export function sideDamage(side: SimSide, reserve: SimSide | null): number {
  let damage = side.tavernTier;
  for (const minion of side.board) damage += minion.tier;
  if (reserve) {
    const free = Math.max(0, BOARD_LIMIT - side.board.length);
    for (let i = 0; i < free && i < reserve.board.length; i++) damage += reserve.board[i]!.tier;
  }
  return damage;
}

/** While more than four players are alive the damage is capped. */
export function capDamage(damage: number, rules: DamageRules): number {
  if (rules.playersAlive <= 4) return damage;
  const cap = rules.duo ? 15 : rules.turn < 4 ? 5 : rules.turn < 8 ? 10 : 15;
  return Math.min(damage, cap);
}
