import type { PowerPackets } from '../log/power-lines';
import { REF_GAME, REF_NAME } from '../log/power-lines';
import { bracketId, digitsValue } from '../log/line-text';
import { TagNames } from './tag-names';

type TagMap = Map<string, string>;

/**
 * A light copy of the game as the client has played it out on screen, fed by the screen's power
 * stream. It knows entities by id and their tags, and how far the screen has got: nothing more.
 */
export class ScreenCopy implements PowerPackets {
  readonly entities = new Map<number, TagMap>();
  game: TagMap = new Map();
  /** The game entity's TURN as the screen has reached it. */
  turn = 0;
  /** The screen has reached the end of the game. */
  over = false;
  private pending: TagMap | null = null;

  constructor(private readonly names = new TagNames()) {}

  /** A new game has begun in the game's own stream: the screen has not reached any turn of it yet. */
  restart(): void {
    this.turn = 0;
    this.over = false;
  }

  tag(tag: string, value: string): void {
    this.pending?.set(this.names.tag(tag), this.names.value(value));
  }

  statement(): void {
    this.pending = null;
  }

  createGame(): void {
    this.entities.clear();
    this.game = new Map();
  }

  gameEntity(): void {
    this.pending = this.game;
  }

  fullEntityUpdate(id: number): void {
    this.pending = this.entityTags(id);
  }

  showEntity(ref: number, name: string): void {
    this.pending = this.tagsOf(ref, name);
  }

  tagChange(ref: number, name: string, tag: string, value: string): void {
    if (ref === REF_GAME) {
      if (tag === 'TURN') {
        const turn = digitsValue(value, 0, value.length);
        if (turn !== -1) this.turn = turn;
      } else if (tag === 'STATE' && value === 'COMPLETE') {
        this.over = true;
      }
    }
    this.tagsOf(ref, name)?.set(this.names.tag(tag), this.names.value(value));
  }

  player(): void {}
  fullEntity(): void {}
  shuffleDeck(): void {}
  damage(): void {}
  blockStart(): void {}
  blockEnd(): void {}

  /** Tags of the entity a reference names: the game, an id, or a name holding a described " id=N ". */
  private tagsOf(ref: number, name: string): TagMap | null {
    if (ref === REF_GAME) return this.game;
    const id = ref === REF_NAME ? bracketId(name, 0, name.length) : ref;
    return id < 0 ? null : this.entityTags(id);
  }

  private entityTags(id: number): TagMap {
    let tags = this.entities.get(id);
    if (!tags) {
      tags = new Map();
      this.entities.set(id, tags);
    }
    return tags;
  }
}
