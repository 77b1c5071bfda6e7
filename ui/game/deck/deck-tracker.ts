import { ActionEvents } from './deck-actions';
import { EventLog } from './deck-events';
import { finishedDeckGame, type FinishedDeckGame } from './deck-finished';
import { DeckPlaces } from './deck-places';
import { SecretRecords } from './deck-secrets';
import { deckState, type DeckState } from './deck-state';
import type { Entity } from '../model/entity';
import type { GameModel, GameObserver } from '../model/game-model';

/**
 * Follows a constructed game through the model: the events the secret helper reads, the secrets, the
 * known deck places, the deck-game view and the finished deck games. It runs only in a deck game (a
 * known type that is neither Battlegrounds nor Mercenaries).
 */
export class DeckTracker implements GameObserver {
  readonly events: EventLog;
  readonly secrets: SecretRecords;
  readonly actions: ActionEvents;
  readonly places: DeckPlaces;
  /** Finished deck games not taken yet; a new game keeps them. */
  private readonly finishedDeck: FinishedDeckGame[] = [];

  constructor(protected readonly match: GameModel) {
    this.events = new EventLog(match);
    this.secrets = new SecretRecords(match, this.events);
    this.actions = new ActionEvents(match, this.events);
    this.places = new DeckPlaces(match);
  }

  /** The deck-game view, computed afresh. */
  deckState(): DeckState {
    return deckState(this.match, this.secrets, this.places, this.events.secretEvents);
  }

  /** The finished deck games queued since the last call, in order. */
  takeFinishedDeckGames(): FinishedDeckGame[] {
    return this.finishedDeck.splice(0);
  }

  follows(gameType: string | null): boolean {
    return (
      gameType !== null && !gameType.startsWith('GT_BATTLEGROUNDS') && !gameType.startsWith('GT_MERCENARIES')
    );
  }

  /** A new game began: clear this half's per-game fields (its finished-game queue stays). */
  reset(): void {
    this.events.reset();
    this.secrets.reset();
    this.actions.reset();
    this.places.reset();
  }

  beforeTag(): void {}

  /** After the new value is stored; `old` is the value it replaced. */
  afterTag(entity: Entity, tag: string, value: string, old: string | undefined): void {
    this.secrets.onTag(entity, tag, value, old);
    this.actions.onTag(entity, tag, value, old);
    this.places.onTag(entity, tag, value, old);
  }

  attack(): void {}
  powerListed(): void {}

  /** A block opened at `depth` (1 = outermost) by a resolved entity; `target` is the target text. */
  blockStart(type: string, entity: Entity, depth: number, target: string): void {
    this.actions.onBlockStart(type, entity, depth, target);
  }

  /** The block at `depth` is closing. */
  blockEnd(depth: number): void {
    this.actions.onBlockEnd(depth);
  }

  /** A META_DATA damage note. */
  damage(amount: number): void {
    this.actions.onDamage(amount);
  }

  /** The player's deck was reordered: the known places of its cards are gone. */
  deckShuffled(playerId: number): void {
    this.places.forgetDeckPlaces(playerId);
  }

  /** A card in the deck was shown. */
  shown(entity: Entity): void {
    this.places.markDeck(entity, 'show');
  }

  /** Game-end step 4: queue the finished deck game. */
  gameEnded(): void {
    const game = finishedDeckGame(this.match);
    if (game) this.finishedDeck.push(game);
  }
}
