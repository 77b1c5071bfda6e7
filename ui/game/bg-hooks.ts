import type { Entity } from './entity';
import type { MatchTracker } from './match-tracker';

/**
 * Where the Battlegrounds half of the tracker joins the line handling. The tracker calls these only
 * while the game may be Battlegrounds (its type not known yet, or a Battlegrounds type), so in other
 * games they cost nothing. Until that half is built they do nothing.
 */
export class BgHooks {
  constructor(protected readonly match: MatchTracker) {}

  /** A new game began: clear this half's per-game fields (its finished-game queue stays). */
  reset(): void {}

  /** `setTag` steps 1 to 5, before the new value is stored; `old` is the value it replaces. */
  beforeTag(_entity: Entity, _tag: string, _value: string, _old: string | undefined): void {}

  /** `setTag` steps 9 to 12, after the new value is stored. */
  afterTag(_entity: Entity, _tag: string, _value: string, _old: string | undefined): void {}

  /** An ATTACK block is about to open; `attacker` is its entity text. */
  onAttack(_attacker: string): void {}

  /** A META_DATA damage note. */
  onDamage(_amount: number): void {}

  /** A "GameState.DebugPrintPowerList()" line: a moment to read the lobby's tribes from the tavern. */
  collectLobby(): void {}

  /** Game-end steps 1 to 3: end the combat record, fix the final placement, queue the finished game. */
  onGameEnd(): void {}
}
