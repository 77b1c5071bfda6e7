import { bracketId, digitsValue, entityTagAt, tagValueAt, textAt } from './line-text';

type TagMap = Map<string, string>;

/**
 * A light copy of the game as the client has played it out on screen, fed by the
 * "PowerTaskList.DebugPrintPower()" lines. It knows entities by id and their tags, nothing more.
 */
export class ScreenMirror {
  readonly entities = new Map<number, TagMap>();
  game: TagMap = new Map();
  private pending: TagMap | null = null;

  /** One trimmed message. */
  feed(message: string): void {
    this.feedRange(message, 0, message.length);
  }

  /** One message given as the range [from, to) of a line, already trimmed. */
  feedRange(line: string, from: number, to: number): void {
    if (line.charCodeAt(from) === 116 /* t */) {
      const at = tagValueAt(line, from, to);
      if (at !== -1) {
        this.pending?.set(line.slice(from + 4, at), line.slice(at + 7, to));
        return;
      }
    }
    this.pending = null;
    const first = line.charCodeAt(from);
    if (first === 84 /* T */ || first === 72 /* H */) {
      let start = -1;
      if (textAt(line, from, 'TAG_CHANGE Entity=')) start = from + 18;
      else if (textAt(line, from, 'HIDE_ENTITY - Entity=')) start = from + 21;
      if (start === -1) return;
      const at = entityTagAt(line, start, to);
      if (at === -1) return;
      const tags = this.tagsOf(line, start, at);
      if (!tags) return;
      const valueAt = line.indexOf(' ', at + 5);
      tags.set(line.slice(at + 5, valueAt), line.slice(valueAt + 7, to));
    } else if (first === 67 /* C */ || first === 83 /* S */) {
      if (to - from === 11 && textAt(line, from, 'CREATE_GAME')) {
        this.entities.clear();
        this.game = new Map();
        return;
      }
      let start = -1;
      if (textAt(line, from, 'SHOW_ENTITY - Updating Entity=')) start = from + 30;
      else if (textAt(line, from, 'CHANGE_ENTITY - Updating Entity=')) start = from + 32;
      if (start === -1) return;
      const at = line.indexOf(' CardID=', start + 1);
      if (at !== -1 && at + 8 <= to) this.pending = this.tagsOf(line, start, at);
    } else if (first === 70 /* F */) {
      if (!textAt(line, from, 'FULL_ENTITY - Updating [')) return;
      const id = bracketId(line, from + 23, to);
      if (id !== -1) this.pending = this.entityTags(id);
    } else if (first === 71 /* G */) {
      if (textAt(line, from, 'GameEntity EntityID=')) this.pending = this.game;
    }
  }

  /** Tags of the entity a reference names: "GameEntity", an id, or a description with " id=N ". */
  private tagsOf(line: string, from: number, to: number): TagMap | null {
    if (to - from === 10 && textAt(line, from, 'GameEntity')) return this.game;
    let id = digitsValue(line, from, to);
    if (id === -1) id = bracketId(line, from, to);
    return id === -1 ? null : this.entityTags(id);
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
