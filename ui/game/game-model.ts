import type { BgHooks } from './bg-hooks';
import type { DeckHooks } from './deck-hooks';
import { newEntity, tagNum, type Entity } from './entity';
import { bracketId, digitsValue, textAt } from './line-text';
import type { ParserTime } from './log-clock';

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
 * The model of one game as its Power log describes it: entities, players, the game's type, the block
 * stack and the played order. The Battlegrounds and constructed halves hook into `setTag`, the blocks
 * and the end of the game; they run only while a game of their kind may be under way.
 */
export abstract class GameModel {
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

  abstract readonly bg: BgHooks;
  abstract readonly deck: DeckHooks;
  abstract get now(): ParserTime;

  /** The Battlegrounds hooks run while the game type is unknown or Battlegrounds. */
  protected bgOn = true;
  /** The constructed hooks run only in a deck game. */
  protected deckOn = false;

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
    this.updateHookSwitches();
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

  private updateHookSwitches(): void {
    this.bgOn = this.gameType === null || this.battlegrounds;
    this.deckOn = this.deckGame;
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
    return [...this.playerIds.keys()].map((id) => this.entity(id));
  }

  playerEntityOf(playerId: number): Entity | undefined {
    for (const [entityId, pid] of this.playerIds) if (pid === playerId) return this.entity(entityId);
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

  /** The entity a log line names: an id, "GameEntity", a bracketed description or a player's name. */
  ref(text: string): Entity | undefined {
    return this.refIn(text, 0, text.length);
  }

  /** `ref` of the range [from, to) of a line. */
  protected refIn(line: string, from: number, to: number): Entity | undefined {
    if (from >= to) return undefined;
    const id = digitsValue(line, from, to);
    if (id !== -1) return this.entity(id);
    if (to - from === 10 && textAt(line, from, 'GameEntity')) return this.gameEntity;
    if (line.charCodeAt(from) === 91 /* [ */) {
      const described = bracketId(line, from, to);
      return described === -1 ? undefined : this.entity(described);
    }
    return this.playerNamed(line.slice(from, to));
  }

  private playerNamed(name: string): Entity | undefined {
    for (const [entityId, known] of this.names) if (known === name) return this.entity(entityId);
    // In Battlegrounds every unknown name is the current combat's opponent, played by the dummy.
    const dummy = this.dummy;
    if (dummy) return dummy;
    // The game hides the opponent's name at first: the first new name is the hidden player's.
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
  protected nameChooser(choiceEntities: readonly number[], name: string): void {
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
    if (this.bgOn) this.bg.beforeTag(entity, tag, value, old);
    if (tag === 'ZONE' && old === 'HAND' && (value === 'PLAY' || value === 'SECRET')) {
      this.playedOrder.push({ id: entity.id, turn: this.currentTurn });
    }
    entity.tags.set(tag, value);
    if (tag === 'BACON_DUMMY_PLAYER') this.playersChanged += 1;
    if (this.deckOn) this.deck.onTag(entity, tag, value, old);
    if (this.bgOn) this.bg.afterTag(entity, tag, value, old);
  }

  /** The first card revealed into a hand is the user's: its controller is the friendly player. */
  protected settleReveal(revealed: Entity): void {
    if (this.friendlyId !== null || revealed.tags.get('ZONE') !== 'HAND') return;
    const controller = tagNum(revealed, 'CONTROLLER');
    if (controller !== 0) this.friendlyId = controller;
  }

  onBlockStart(type: string, entityText: string, targetText: string): void {
    if (this.blockDepth === 0) this.topBlock += 1;
    this.blockDepth += 1;
    const entity = this.ref(entityText);
    this.blocks.push({ type, source: entity?.cardId ?? '' });
    if (this.deckOn && entity) this.deck.onBlockStart(type, entity, this.blockDepth, targetText);
  }

  onBlockEnd(): void {
    if (this.deckOn) this.deck.onBlockEnd(this.blockDepth);
    this.blockDepth = Math.max(0, this.blockDepth - 1);
    this.blocks.pop();
  }

  /** Runs after the game entity's STATE became COMPLETE. */
  protected endGame(): void {
    if (this.bgOn) this.bg.onGameEnd();
    if (this.deckOn) this.deck.onGameEnd();
    this.lastGameEnd = this.now;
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
    this.updateHookSwitches();
    this.bg.reset();
    this.deck.reset();
  }
}

function isDummy(player: Entity): boolean {
  return tagNum(player, 'BACON_DUMMY_PLAYER') !== 0;
}
