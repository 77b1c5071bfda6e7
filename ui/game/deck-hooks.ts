import type { DeckMark, Entity } from './entity';
import type { MatchTracker } from './match-tracker';

/**
 * Where the constructed-game half of the tracker joins the line handling. The tracker calls these only
 * in a deck game (a known type that is neither Battlegrounds nor Mercenaries). Until that half is built
 * they do nothing.
 */
export class DeckHooks {
  constructor(protected readonly match: MatchTracker) {}

  /** A new game began: clear this half's per-game fields (its finished-game queue stays). */
  reset(): void {}

  /** `setTag` step 8, after the new value is stored; `old` is the value it replaced. */
  onTag(_entity: Entity, _tag: string, _value: string, _old: string | undefined): void {}

  /** A block opened at `depth` (1 = outermost) by a resolved entity; `target` is the target text. */
  onBlockStart(_type: string, _entity: Entity, _depth: number, _target: string): void {}

  /** The block at `depth` is closing. */
  onBlockEnd(_depth: number): void {}

  /** A META_DATA damage note. */
  onDamage(_amount: number): void {}

  /** The player's deck was reordered: the known places of its cards are gone. */
  forgetDeckPlaces(_playerId: number): void {}

  /** A card in a deck became known (`source`: the card that made it known, if any). */
  markDeck(_entity: Entity, _how: DeckMark['how'], _source?: string): void {}

  /** Game-end step 4: queue the finished deck game. */
  onGameEnd(): void {}
}
