import type { Entity } from './model/entity';
import type { GameModel } from './model/game-model';
import { REF_NAME, type GamePackets, type PowerPackets } from './log/power-lines';

/**
 * Applies the game's own power stream and its game information to the game model: which entity the
 * following tags belong to, card reveals, players, blocks, choices and the end of the game.
 */
export class GameParser implements GamePackets, PowerPackets {
  /** The entity that following `tag=` lines belong to. */
  private pending: Entity | null = null;
  /** The entity whose card id was just made known; settled at the next line that is not a `tag=`. */
  private revealing: Entity | null = null;
  /** The choice that "Entities[i]" lines add to. */
  lastChoice = '';

  constructor(private readonly model: GameModel) {}

  // --- the power stream ------------------------------------------------------------------------

  tag(tag: string, value: string): void {
    if (this.pending) this.model.setTag(this.pending, tag, value);
  }

  statement(): void {
    if (this.revealing) this.model.settleReveal(this.revealing);
    this.pending = null;
    this.revealing = null;
  }

  createGame(): void {
    this.model.gameStart = this.model.now;
    this.model.reset();
  }

  gameEntity(id: number): void {
    this.model.gameEntityId = id;
    this.pending = this.model.entity(id);
  }

  player(entityId: number, playerId: number): void {
    this.model.addPlayer(entityId, playerId);
    this.pending = this.model.entity(entityId);
  }

  fullEntity(id: number, cardId: string): void {
    const entity = this.model.entity(id);
    entity.cardId = this.model.tagNames.value(cardId);
    this.pending = entity;
    if (cardId !== '') this.revealing = entity;
  }

  fullEntityUpdate(): void {}

  showEntity(ref: number, name: string, cardId: string, change: boolean): void {
    const entity = this.resolve(ref, name);
    if (!entity) return;
    this.pending = entity;
    if (!change && cardId !== '') this.revealing = entity;
    this.model.setCard(entity, cardId, change);
  }

  tagChange(ref: number, name: string, tag: string, value: string): void {
    const entity = this.resolve(ref, name);
    if (!entity) return;
    const model = this.model;
    model.setTag(entity, tag, value);
    if (tag === 'STATE' && value === 'COMPLETE' && entity.id === model.gameEntityId && entity.id !== 0) {
      model.endGame();
    }
  }

  shuffleDeck(playerId: number): void {
    this.model.deckShuffled(playerId);
  }

  damage(amount: number): void {
    this.model.damage(amount);
  }

  blockStart(type: string, ref: number, name: string, entityText: string, target: string): void {
    this.model.startBlock(type, this.resolve(ref, name), entityText, target);
  }

  blockEnd(): void {
    this.model.endBlock();
  }

  /** The entity a reference names; a new name the model does not place names the hidden player. */
  private resolve(ref: number, name: string): Entity | undefined {
    const entity = this.model.entityOf(ref, name);
    if (entity || ref !== REF_NAME) return entity;
    return this.model.nameHiddenPlayer(name);
  }

  // --- game information and choices ------------------------------------------------------------

  spectating(on: boolean): void {
    this.model.spectating = on;
  }

  powerList(): void {
    this.model.powerListed();
  }

  gameType(type: string): void {
    this.model.setGameType(type);
  }

  formatType(type: string): void {
    this.model.setFormatType(type);
  }

  build(build: number): void {
    this.model.setBuild(build);
  }

  playerName(playerId: number, name: string): void {
    this.model.setPlayerName(playerId, name);
  }

  choiceOpened(choiceId: string): void {
    this.model.openChoices.set(choiceId, []);
    this.lastChoice = choiceId;
  }

  choiceEntity(entityId: number): void {
    this.model.openChoices.get(this.lastChoice)?.push(entityId);
  }

  chosen(choiceId: string, chooser: string | null): void {
    const offered = this.model.openChoices.get(choiceId);
    if (offered && chooser !== null) this.model.nameChooser(offered, chooser);
    this.model.openChoices.delete(choiceId);
  }
}
