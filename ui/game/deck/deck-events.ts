import { tagNum, type Entity } from '../model/entity';
import type { Boards, GameModel } from '../model/game-model';

// The game events of a deck game that the secret helper reads: what the user did and what happened to
// the opponent while each secret was up.

interface PlayFields extends Boards {
  /** The card's CARDTYPE as logged. */
  cardType: string;
  /** Cards the user has played this turn, this one included. */
  playedThisTurn: number;
  turnsInHand: number;
}

/** An event's own fields, by kind. */
export type EventFields =
  | ({
      kind: 'attack';
      attackerMinion: boolean;
      attackerAlive: boolean;
      defenderHero: boolean;
      defenderDivineShield: boolean;
      /** Another minion or hero that is not immune is in play. */
      otherTargets: boolean;
    } & Boards)
  | { kind: 'heroPower' }
  | { kind: 'myMinionDealt3' }
  | ({ kind: 'cardPlayed' } & PlayFields)
  | ({ kind: 'minionPlayed'; dormant: boolean } & PlayFields)
  | ({ kind: 'spellPlayed'; targetMinion: boolean } & PlayFields)
  | { kind: 'myDraw'; drawnThisTurn: number }
  | ({ kind: 'oppMinionDied'; turnsSincePlayed: number | null } & Boards)
  | ({ kind: 'myTurnEnd'; manaLeft: number } & Boards)
  | ({ kind: 'oppTurnStart'; iPlayedCards: boolean; oppDamagedLastTurn: boolean } & Boards)
  | ({ kind: 'myManaOut'; manaLeft: 0 } & Boards)
  | { kind: 'oppHeroDamaged' };

export type SecretEvent = {
  /** 1-based position in the game's event list. */
  seq: number;
  /** Card id of a secret that left play in the same outermost block, else null. */
  triggered: string | null;
} & EventFields;

export interface OpenEvent {
  event: SecretEvent;
  /** The model's outermost-block count when the event was made. */
  topBlock: number;
}

/** The events of the current game, in order, and the one made last. */
export class EventLog {
  readonly secretEvents: SecretEvent[] = [];
  openEvent: OpenEvent | null = null;

  constructor(private readonly match: GameModel) {}

  /** Appends an event; none are made before the user's side is known. */
  make(fields: EventFields): void {
    if (this.match.friendlyId === null) return;
    const event: SecretEvent = { seq: this.secretEvents.length + 1, triggered: null, ...fields };
    this.secretEvents.push(event);
    this.openEvent = { event, topBlock: this.match.topBlock };
  }

  /** A secret left play: the event made in the same outermost block is what set it off. */
  secretLeft(cardId: string): void {
    if (this.openEvent && this.openEvent.topBlock === this.match.topBlock) {
      this.openEvent.event.triggered = cardId;
    }
  }

  reset(): void {
    this.secretEvents.length = 0;
    this.openEvent = null;
  }
}

/** The player id of a player entity, else the entity's CONTROLLER. */
export function ownerOf(match: GameModel, entity: Entity): number {
  return match.playerIdOf(entity) ?? tagNum(entity, 'CONTROLLER');
}

export function isMine(match: GameModel, entity: Entity): boolean {
  const me = match.myPlayerId;
  return me !== null && ownerOf(match, entity) === me;
}
