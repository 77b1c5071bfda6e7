import { ActionEvents } from './deck-actions';
import { EventLog } from './deck-events';
import { finishedDeckGame, type FinishedDeckGame } from './deck-finished';
import { DeckPlaces } from './deck-places';
import { SecretRecords } from './deck-secrets';
import { deckState, type DeckState } from './deck-state';
import type { DeckMark, Entity } from './entity';
import type { MatchTracker } from './match-tracker';

/**
 * The constructed-game half of the tracker: the events the secret helper reads, the secrets, the
 * known deck places, the deck-game view and the finished deck games. The tracker calls the hooks only
 * in a deck game (a known type that is neither Battlegrounds nor Mercenaries).
 */
export class DeckHooks {
  readonly events: EventLog;
  readonly secrets: SecretRecords;
  readonly actions: ActionEvents;
  readonly places: DeckPlaces;
  /** Finished deck games not taken yet; a new game keeps them. */
  private readonly finishedDeck: FinishedDeckGame[] = [];

  constructor(protected readonly match: MatchTracker) {
    this.events = new EventLog(match);
    this.secrets = new SecretRecords(match, this.events);
    this.actions = new ActionEvents(match, this.events);
    this.places = new DeckPlaces(match);
  }

  /** The deck-game view, computed afresh. */
  deckState(): DeckState {
    return deckState(this.match, this.secrets, this.events.secretEvents);
  }

  /** The finished deck games queued since the last call, in order. */
  takeFinishedDeckGames(): FinishedDeckGame[] {
    return this.finishedDeck.splice(0);
  }

  /** A new game began: clear this half's per-game fields (its finished-game queue stays). */
  reset(): void {
    this.events.reset();
    this.secrets.reset();
    this.actions.reset();
    this.places.reset();
  }

  /** `setTag` step 8, after the new value is stored; `old` is the value it replaced. */
  onTag(entity: Entity, tag: string, value: string, old: string | undefined): void {
    this.secrets.onTag(entity, tag, value, old);
    this.actions.onTag(entity, tag, value, old);
    this.places.onTag(entity, tag, value, old);
  }

  /** A block opened at `depth` (1 = outermost) by a resolved entity; `target` is the target text. */
  onBlockStart(type: string, entity: Entity, depth: number, target: string): void {
    this.actions.onBlockStart(type, entity, depth, target);
  }

  /** The block at `depth` is closing. */
  onBlockEnd(depth: number): void {
    this.actions.onBlockEnd(depth);
  }

  /** A META_DATA damage note. */
  onDamage(amount: number): void {
    this.actions.onDamage(amount);
  }

  /** The player's deck was reordered: the known places of its cards are gone. */
  forgetDeckPlaces(playerId: number): void {
    this.places.forgetDeckPlaces(playerId);
  }

  /** A card in a deck became known (`source`: the card that made it known, if any). */
  markDeck(entity: Entity, how: DeckMark['how'], source?: string): void {
    this.places.markDeck(entity, how, source);
  }

  /** Game-end step 4: queue the finished deck game. */
  onGameEnd(): void {
    const game = finishedDeckGame(this.match);
    if (game) this.finishedDeck.push(game);
  }
}
