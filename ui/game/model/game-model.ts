import { newEntity, tagNum, type Entity } from './entity';
import type { ParserTime } from '../log/log-clock';
import { ScreenCopy } from './screen-copy';
import { TagNames } from './tag-names';
import { REF_GAME, REF_NAME } from '../log/power-lines';

/** The name the game gives a player whose real name it does not reveal yet. */
export const UNKNOWN_PLAYER = 'UNKNOWN HUMAN PLAYER';

export interface PlayedEntry {
  id: number;
  turn: number;
}

export interface OpenBlock {
  type: string;
  /** Card id of the block's entity, or empty. */
  source: string;
}

export interface Boards {
  myMinions: number;
  oppMinions: number;
  oppHand: number;
}

/**
 * What follows the game model's changes. The model tells an observer only while it follows the game's
 * type (asked again whenever the type changes); `reset` reaches every observer.
 */
export interface GameObserver {
  /** Whether it follows a game of this type; null while the type is not known yet. */
  follows(gameType: string | null): boolean;
  /** A new game began. */
  reset(): void;
  /** A tag is about to change; `old` is the value it replaces. */
  beforeTag(entity: Entity, tag: string, value: string, old: string | undefined): void;
  /** A tag changed and holds `value` now. */
  afterTag(entity: Entity, tag: string, value: string, old: string | undefined): void;
  /** An ATTACK block is about to open; `attackerText` is its entity as the log names it. */
  attack(attacker: Entity | undefined, attackerText: string): void;
  /** A block opened at `depth` (1 = outermost) by a known entity; `target` is the target text. */
  blockStart(type: string, entity: Entity, depth: number, target: string): void;
  /** The block at `depth` is closing. */
  blockEnd(depth: number): void;
  /** A damage note of the game. */
  damage(amount: number): void;
  /** A player's deck was shuffled. */
  deckShuffled(playerId: number): void;
  /** The card of an entity was shown (its id is known now). */
  shown(entity: Entity): void;
  /** The game listed its pending power: the tavern stands as the user sees it. */
  powerListed(): void;
  /** The game entity's STATE became COMPLETE. */
  gameEnded(): void;
}

/** Anything that tells the current log time. */
export interface Clock {
  now(): ParserTime;
}

/**
 * The model of one game as its Power log describes it: entities, players, the game's type, the block
 * stack, the played order, the open choices and the screen's copy. It tells its observers what changed.
 */
export class GameModel {
  readonly entities = new Map<number, Entity>();
  gameEntityId = 0;
  private readonly playerMap = new Map<number, number>();
  /** Player entity id -> name from the game information lines. */
  readonly names = new Map<number, string>();
  /** The user's player id in a game without a dummy player, from the first card revealed into a hand. */
  friendlyId: number | null = null;
  readonly playedOrder: PlayedEntry[] = [];
  private type: string | null = null;
  formatType: string | null = null;
  build: number | null = null;
  abandoned = false;
  blockDepth = 0;
  /** Open blocks, outermost first. */
  readonly blocks: OpenBlock[] = [];
  /** Outermost blocks opened in this game. */
  topBlock = 0;
  gameStart: ParserTime | null = null;
  /** End of the previous game in this log; survives the reset. */
  lastGameEnd: ParserTime | null = null;

  /** The log is about a game the user only watches. */
  spectating = false;
  /** Choice id -> offered entity ids. */
  readonly openChoices = new Map<string, number[]>();
  /** The game as the screen has played it out so far. */
  readonly screen: ScreenCopy;
  /** Shared copies of tag names and long values. */
  readonly tagNames = new TagNames();

  private readonly observers: GameObserver[] = [];
  /** The observers that follow the current game type. */
  private following: GameObserver[] = [];

  constructor(private readonly clock: Clock) {
    this.screen = new ScreenCopy(this.tagNames);
  }

  get now(): ParserTime {
    return this.clock.now();
  }

  observe(observer: GameObserver): void {
    this.observers.push(observer);
    this.updateFollowing();
  }

  // --- game type -------------------------------------------------------------------------------

  /** From the game information lines, such as GT_RANKED or GT_BATTLEGROUNDS; set by `setGameType`. */
  get gameType(): string | null {
    return this.type;
  }

  get battlegrounds(): boolean {
    return this.gameType !== null && this.gameType.startsWith('GT_BATTLEGROUNDS');
  }

  get duo(): boolean {
    return this.battlegrounds && this.gameType!.includes('_DUO');
  }

  get vsAi(): boolean {
    return this.battlegrounds && this.gameType!.includes('_VS_AI');
  }

  get rated(): boolean {
    return this.gameType === 'GT_BATTLEGROUNDS' || this.gameType === 'GT_BATTLEGROUNDS_DUO';
  }

  get deckGame(): boolean {
    const type = this.gameType;
    return type !== null && !type.startsWith('GT_BATTLEGROUNDS') && !type.startsWith('GT_MERCENARIES');
  }

  setGameType(type: string): void {
    this.type = type;
    this.updateFollowing();
  }

  setFormatType(type: string): void {
    this.formatType = type;
  }

  setBuild(build: number): void {
    this.build = build;
  }

  /** Names the player with that player id, if it is known; no player is created. */
  setPlayerName(playerId: number, name: string): void {
    const player = this.playerEntityOf(playerId);
    if (player) this.names.set(player.id, name);
  }

  private updateFollowing(): void {
    this.following = this.observers.filter((o) => o.follows(this.type));
  }

  /** Player entity id -> player id, in announcement order. */
  get playerIds(): ReadonlyMap<number, number> {
    return this.playerMap;
  }

  // --- lookups ---------------------------------------------------------------------------------

  /** The entity with that id, created empty if absent. */
  entity(id: number): Entity {
    let entity = this.entities.get(id);
    if (!entity) {
      entity = newEntity(id);
      this.entities.set(id, entity);
    }
    return entity;
  }

  get gameEntity(): Entity | undefined {
    return this.gameEntityId === 0 ? undefined : this.entities.get(this.gameEntityId);
  }

  /** Player entities in announcement order. */
  get players(): Entity[] {
    // `addPlayer` made each player's entity, so these lookups find one.
    return [...this.playerIds.keys()].map((id) => this.entities.get(id)!);
  }

  playerEntityOf(playerId: number): Entity | undefined {
    for (const [entityId, pid] of this.playerIds) if (pid === playerId) return this.entities.get(entityId);
    return undefined;
  }

  playerIdOf(entity: Entity | undefined): number | null {
    return entity ? (this.playerIds.get(entity.id) ?? null) : null;
  }

  /** Records that entity `entityId` is the player with id `playerId`. */
  addPlayer(entityId: number, playerId: number): void {
    this.playerMap.set(entityId, playerId);
    this.entity(entityId);
    this.playersChanged += 1;
  }

  /** The Battlegrounds tavern keeper's player entity. */
  get dummy(): Entity | undefined {
    this.refreshWho();
    return this.whoDummy;
  }

  /** The user's player entity. */
  get me(): Entity | undefined {
    this.refreshWho();
    return this.whoMe;
  }

  // `me` and `dummy` are read on many tag changes, so they are kept until the players, their dummy
  // tags or the friendly player change.
  private playersChanged = 0;
  private whoFor = -1;
  private whoFriendly: number | null = null;
  private whoMe: Entity | undefined;
  private whoDummy: Entity | undefined;

  private refreshWho(): void {
    if (this.whoFor === this.playersChanged && this.whoFriendly === this.friendlyId) return;
    this.whoFor = this.playersChanged;
    this.whoFriendly = this.friendlyId;
    const players = this.players;
    this.whoDummy = players.find(isDummy);
    if (this.whoDummy) this.whoMe = players.find((p) => !isDummy(p));
    else if (this.friendlyId === null) this.whoMe = undefined;
    else this.whoMe = players.find((p) => this.playerIds.get(p.id) === this.friendlyId);
  }

  get myPlayerId(): number | null {
    return this.playerIdOf(this.me);
  }

  /** The first player that is not the user (in Battlegrounds the dummy). */
  get opponentPlayerId(): number | null {
    const me = this.me;
    for (const [entityId, playerId] of this.playerIds) if (entityId !== me?.id) return playerId;
    return null;
  }

  get bobPlayerId(): number | null {
    return this.playerIdOf(this.dummy);
  }

  get currentTurn(): number {
    return tagNum(this.gameEntity, 'TURN');
  }

  /** Card ids of a player's cards of the given types in a zone, by zone position. */
  cardsIn(playerId: number, zone: string, types: ReadonlySet<string>): string[] {
    return this.entitiesIn(playerId, zone, types).map((e) => e.cardId);
  }

  /** A player's cards of the given types in a zone that have a card id, by zone position. */
  entitiesIn(playerId: number, zone: string, types: ReadonlySet<string>): Entity[] {
    const found: Entity[] = [];
    for (const e of this.entities.values()) {
      if (
        e.cardId !== '' &&
        e.tags.get('ZONE') === zone &&
        types.has(e.tags.get('CARDTYPE') ?? '') &&
        tagNum(e, 'CONTROLLER') === playerId
      )
        found.push(e);
    }
    // Array sort is stable: equal positions keep the announcement order.
    return found.sort((a, b) => tagNum(a, 'ZONE_POSITION') - tagNum(b, 'ZONE_POSITION'));
  }

  minionsOf(playerId: number | null): number {
    return this.count(playerId, (e) => e.tags.get('ZONE') === 'PLAY' && e.tags.get('CARDTYPE') === 'MINION');
  }

  handOf(playerId: number | null): number {
    return this.count(playerId, (e) => e.tags.get('ZONE') === 'HAND');
  }

  get boards(): Boards {
    const opponent = this.opponentPlayerId;
    return {
      myMinions: this.minionsOf(this.myPlayerId),
      oppMinions: this.minionsOf(opponent),
      oppHand: this.handOf(opponent),
    };
  }

  manaOf(player: Entity | undefined): number {
    return tagNum(player, 'RESOURCES') + tagNum(player, 'TEMP_RESOURCES') - tagNum(player, 'RESOURCES_USED');
  }

  private count(playerId: number | null, test: (e: Entity) => boolean): number {
    if (playerId === null) return 0;
    let n = 0;
    for (const e of this.entities.values()) if (tagNum(e, 'CONTROLLER') === playerId && test(e)) n++;
    return n;
  }

  // --- references ------------------------------------------------------------------------------

  /**
   * The entity a log reference names (see `PowerLineReader`), made when an id names none yet: an id, the
   * game, or a player's name. A name the model does not know is the Battlegrounds dummy's, which plays
   * every opponent.
   */
  entityOf(ref: number, name: string): Entity | undefined {
    if (ref >= 0) return this.entity(ref);
    if (ref === REF_GAME) return this.gameEntity;
    if (ref !== REF_NAME) return undefined;
    for (const [entityId, known] of this.names) if (known === name) return this.entity(entityId);
    return this.dummy;
  }

  /**
   * The game hides the opponent's name at first: the first new name it uses is the hidden player's.
   * Returns that player, or undefined when the name is known or no player is hidden.
   */
  nameHiddenPlayer(name: string): Entity | undefined {
    for (const known of this.names.values()) if (known === name) return undefined;
    for (const [entityId, known] of this.names) {
      if (known === UNKNOWN_PLAYER) {
        this.names.set(entityId, name);
        return this.entity(entityId);
      }
    }
    return undefined;
  }

  /**
   * A choice made under a name the table does not know yet names the still hidden player that controls
   * the choice's entities. With both names hidden (the game reveals them late), this keeps the first
   * new name from going to the wrong one of the two.
   */
  nameChooser(choiceEntities: readonly number[], name: string): void {
    if (name === UNKNOWN_PLAYER) return;
    for (const known of this.names.values()) if (known === name) return;
    for (const id of choiceEntities) {
      const controller = tagNum(this.entities.get(id), 'CONTROLLER');
      if (controller === 0) continue;
      const player = this.playerEntityOf(controller);
      if (player && this.names.get(player.id) === UNKNOWN_PLAYER) this.names.set(player.id, name);
      return;
    }
  }

  // --- changes ---------------------------------------------------------------------------------

  setTag(entity: Entity, tag: string, value: string): void {
    const old = entity.tags.get(tag);
    const following = this.following;
    for (const o of following) o.beforeTag(entity, tag, value, old);
    if (tag === 'ZONE' && old === 'HAND' && (value === 'PLAY' || value === 'SECRET')) {
      this.playedOrder.push({ id: entity.id, turn: this.currentTurn });
    }
    entity.tags.set(this.tagNames.tag(tag), this.tagNames.value(value));
    if (tag === 'BACON_DUMMY_PLAYER') this.playersChanged += 1;
    for (const o of following) o.afterTag(entity, tag, value, old);
  }

  /** The entity's card became known; `change` for a CHANGE_ENTITY, which turns it into another card. */
  setCard(entity: Entity, cardId: string, change: boolean): void {
    if (change && entity.cardId !== '' && entity.originalId === undefined) entity.originalId = entity.cardId;
    entity.cardId = this.tagNames.value(cardId);
    if (!change && entity.tags.get('ZONE') === 'DECK') for (const o of this.following) o.shown(entity);
  }

  /** The first card revealed into a hand is the user's: its controller is the friendly player. */
  settleReveal(revealed: Entity): void {
    if (this.friendlyId !== null || revealed.tags.get('ZONE') !== 'HAND') return;
    const controller = tagNum(revealed, 'CONTROLLER');
    if (controller !== 0) this.friendlyId = controller;
  }

  startBlock(type: string, entity: Entity | undefined, entityText: string, targetText: string): void {
    if (type === 'ATTACK') for (const o of this.following) o.attack(entity, entityText);
    if (this.blockDepth === 0) this.topBlock += 1;
    this.blockDepth += 1;
    this.blocks.push({ type, source: entity?.cardId ?? '' });
    if (entity) for (const o of this.following) o.blockStart(type, entity, this.blockDepth, targetText);
  }

  endBlock(): void {
    for (const o of this.following) o.blockEnd(this.blockDepth);
    this.blockDepth = Math.max(0, this.blockDepth - 1);
    this.blocks.pop();
  }

  damage(amount: number): void {
    for (const o of this.following) o.damage(amount);
  }

  deckShuffled(playerId: number): void {
    for (const o of this.following) o.deckShuffled(playerId);
  }

  powerListed(): void {
    for (const o of this.following) o.powerListed();
  }

  /** Runs after the game entity's STATE became COMPLETE. */
  endGame(): void {
    for (const o of this.following) o.gameEnded();
    this.lastGameEnd = this.now;
  }

  /** The user left the game before its end. */
  abandon(): void {
    this.abandoned = true;
  }

  /** A new game: everything of the last one goes except the clock, the start time and the queues. */
  reset(): void {
    this.entities.clear();
    this.gameEntityId = 0;
    this.playerMap.clear();
    this.playersChanged += 1;
    this.names.clear();
    this.friendlyId = null;
    this.playedOrder.length = 0;
    this.type = null;
    this.formatType = null;
    this.build = null;
    this.abandoned = false;
    this.blockDepth = 0;
    this.blocks.length = 0;
    this.topBlock = 0;
    this.openChoices.clear();
    this.screen.restart();
    this.updateFollowing();
    for (const o of this.observers) o.reset();
  }
}

function isDummy(player: Entity): boolean {
  return tagNum(player, 'BACON_DUMMY_PLAYER') !== 0;
}
