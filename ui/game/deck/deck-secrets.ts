import { tagNum, type Entity } from '../model/entity';
import { ownerOf, type EventLog } from './deck-events';
import type { GameModel } from '../model/game-model';

/** A secret (not a quest or sigil) standing in a player's secret zone. */
export function isSecretInPlay(entity: Entity): boolean {
  return entity.tags.get('ZONE') === 'SECRET' && tagNum(entity, 'SECRET') === 1;
}

/** When each secret in play came up, and the secrets each player has lost so far. */
export class SecretRecords {
  /** Secret entity id -> number of events made before it came into play. */
  readonly secretSince = new Map<number, number>();
  /** Player id -> card ids of that player's secrets that left play, in order. */
  readonly secretsRevealed = new Map<number, string[]>();

  constructor(
    private readonly match: GameModel,
    private readonly log: EventLog,
  ) {}

  onTag(entity: Entity, tag: string, value: string, old: string | undefined): void {
    if (tag !== 'ZONE' && tag !== 'SECRET') return;
    if (isSecretInPlay(entity)) {
      if (!this.secretSince.has(entity.id)) this.secretSince.set(entity.id, this.log.secretEvents.length);
      return;
    }
    if (tag !== 'ZONE' || old !== 'SECRET' || value === 'SECRET' || !this.secretSince.delete(entity.id))
      return;
    if (entity.cardId === '') return;
    const owner = ownerOf(this.match, entity);
    let revealed = this.secretsRevealed.get(owner);
    if (!revealed) this.secretsRevealed.set(owner, (revealed = []));
    revealed.push(entity.cardId);
    this.log.secretLeft(entity.cardId);
  }

  revealedBy(playerId: number): string[] {
    return [...(this.secretsRevealed.get(playerId) ?? [])];
  }

  reset(): void {
    this.secretSince.clear();
    this.secretsRevealed.clear();
  }
}
