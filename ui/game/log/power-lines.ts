import {
  bracketId,
  digitsEnd,
  digitsValue,
  entityTagAt,
  isBlank,
  noBlank,
  tagValueAt,
  textAt,
} from './line-text';
import { LogClock } from './log-clock';

// The Power log's line grammar, read once: the envelope and clock, the logging methods, and each message
// form, handed on as calls on `PowerPackets`. The hot forms are read in place by character codes; nothing
// is allocated for a line that carries nothing.

/** An entity reference: an entity id (0 or more), or one of these. */
export const REF_GAME = -1;
/** A player's name (or any other text that is neither an id nor a bracketed description). */
export const REF_NAME = -2;
/** A bracketed description without an id. */
export const REF_NONE = -3;

/**
 * The message forms of one power stream: the game's own ("GameState") or the screen's copy
 * ("PowerTaskList"). `ref` is an entity id or a REF_ constant; `name` is the text of a REF_NAME.
 */
export interface PowerPackets {
  /** "tag=NAME value=VALUE": a tag of the entity the last statement named. */
  tag(tag: string, value: string): void;
  /** Any other message of the stream, before its own call (if any). */
  statement(): void;
  createGame(): void;
  /** "GameEntity EntityID=N". */
  gameEntity(id: number): void;
  /** "Player EntityID=N PlayerID=P". */
  player(entityId: number, playerId: number): void;
  /** "FULL_ENTITY - Creating ID=N CardID=C". */
  fullEntity(id: number, cardId: string): void;
  /** "FULL_ENTITY - Updating [... id=N ...]" (the screen's form). */
  fullEntityUpdate(id: number): void;
  /** "SHOW_ENTITY - Updating Entity=E CardID=C", and CHANGE_ENTITY with `change`. */
  showEntity(ref: number, name: string, cardId: string, change: boolean): void;
  /** "TAG_CHANGE Entity=E tag=T value=V", and HIDE_ENTITY's tail of the same form. */
  tagChange(ref: number, name: string, tag: string, value: string): void;
  /** "SHUFFLE_DECK PlayerID=P". */
  shuffleDeck(playerId: number): void;
  /** "META_DATA - Meta=DAMAGE Data=N". */
  damage(amount: number): void;
  /** "BLOCK_START BlockType=T Entity=E ... Target=X"; `target` is "0" when the line has none. */
  blockStart(type: string, ref: number, name: string, entityText: string, target: string): void;
  blockEnd(): void;
}

/** Everything else the log says that the game model needs. */
export interface GamePackets {
  /** A spectator mode marker: watching began (true) or ended. */
  spectating(on: boolean): void;
  /** A "GameState.DebugPrintPowerList()" line. */
  powerList(): void;
  gameType(type: string): void;
  formatType(type: string): void;
  build(build: number): void;
  playerName(playerId: number, name: string): void;
  /** "id=N ..." of the entity choices: a choice opens. */
  choiceOpened(choiceId: string): void;
  /** "Entities[i]=[... id=N ...]" offered by the choice opened last. */
  choiceEntity(entityId: number): void;
  /** "id=N Player=NAME EntitiesCount=K" of the chosen entities; `chooser` null when that part is missing. */
  chosen(choiceId: string, chooser: string | null): void;
}

// Logging methods, told apart by length first.
const enum Route {
  Ignored,
  Power,
  Screen,
  PowerList,
  Game,
  Choices,
  Chosen,
}

const BLOCK_START = /^BLOCK_START BlockType=(\w+) Entity=(.+?) EffectCardId=(?:.*?Target=(\[[^\]]*\]|\S+))?/;
const GAME_TYPE = /^GameType=(\S+)$/;
const FORMAT_TYPE = /^FormatType=(\S+)$/;
const BUILD_NUMBER = /^BuildNumber=(\d+)$/;
const PLAYER_NAME = /^PlayerID=(\d+), PlayerName=(.*)$/;
const CHOICE_ID = /^id=(\d+) /;
const CHOICE_ENTITY = /^Entities\[\d+\]=\[.* id=(\d+) /;
const CHOSEN_BY = /^id=\d+ Player=(.+) EntitiesCount=\d+$/;

/**
 * Reads Power log lines (without their terminators) and hands each known message to the packets of its
 * stream. It never throws on input; a line it does not know is skipped. The clock follows every
 * enveloped line of a method the log names.
 */
export class PowerLineReader {
  /** The name of the last REF_NAME reference read. */
  private refName = '';

  constructor(
    private readonly game: GamePackets,
    private readonly power: PowerPackets,
    private readonly screen: PowerPackets,
    readonly clock = new LogClock(),
  ) {}

  /** One line of the Power log, without its line terminator. */
  read(line: string): void {
    if (line.indexOf('Spectat') !== -1 && this.spectatorMarker(line)) return;

    // "D hh:mm:ss.fraction METHOD - MESSAGE"
    const length = line.length;
    if (
      length < 16 ||
      line.charCodeAt(0) !== 68 /* D */ ||
      line.charCodeAt(1) !== 32 ||
      line.charCodeAt(4) !== 58 /* : */ ||
      line.charCodeAt(7) !== 58 ||
      line.charCodeAt(10) !== 46 /* . */
    )
      return;
    const seconds = clockSeconds(line);
    if (seconds < 0) return;
    const fractionEnd = digitsEnd(line, 11, length);
    if (fractionEnd === 11 || line.charCodeAt(fractionEnd) !== 32) return;
    const methodStart = fractionEnd + 1;
    const methodEnd = line.indexOf(' ', methodStart);
    if (
      methodEnd <= methodStart ||
      line.charCodeAt(methodEnd + 1) !== 45 ||
      line.charCodeAt(methodEnd + 2) !== 32
    )
      return;
    const route = routeOf(line, methodStart, methodEnd);
    if (route === Route.Ignored && !noBlank(line, methodStart, methodEnd)) return;

    this.clock.advance(seconds);
    if (route === Route.Ignored) return;

    // The game indents the lines inside blocks; nesting comes from BLOCK_START and BLOCK_END instead.
    let from = methodEnd + 3;
    let to = length;
    while (from < to && isBlank(line.charCodeAt(from))) from++;
    while (to > from && isBlank(line.charCodeAt(to - 1))) to--;

    switch (route) {
      case Route.Power:
        this.powerLine(this.power, line, from, to, false);
        break;
      case Route.Screen:
        this.powerLine(this.screen, line, from, to, true);
        break;
      case Route.PowerList:
        this.game.powerList();
        break;
      case Route.Game:
        this.gameInfoLine(line.slice(from, to));
        break;
      case Route.Choices:
        this.choiceLine(line.slice(from, to));
        break;
      case Route.Chosen:
        this.chosenLine(line.slice(from, to));
        break;
    }
  }

  private spectatorMarker(line: string): boolean {
    if (line.includes('Begin Spectating') || line.includes('Start Spectator Game')) {
      this.game.spectating(true);
      return true;
    }
    if (line.includes('End Spectator Mode')) {
      this.game.spectating(false);
      return true;
    }
    return false;
  }

  /** A power message; the screen's copy has no use for blocks and meta data, so those are not read there. */
  private powerLine(out: PowerPackets, line: string, from: number, to: number, screen: boolean): void {
    const first = line.charCodeAt(from);
    if (first === 116 /* t */) {
      const at = tagValueAt(line, from, to);
      if (at !== -1) {
        out.tag(line.slice(from + 4, at), line.slice(at + 7, to));
        return;
      }
    }
    out.statement();

    switch (first) {
      case 84 /* T */:
        if (textAt(line, from, 'TAG_CHANGE Entity=')) this.tagChange(out, line, from + 18, to);
        break;
      case 72 /* H */:
        if (textAt(line, from, 'HIDE_ENTITY - Entity=')) this.tagChange(out, line, from + 21, to);
        break;
      case 66 /* B */:
        if (screen) break;
        if (to - from === 9 && textAt(line, from, 'BLOCK_END')) out.blockEnd();
        else if (textAt(line, from, 'BLOCK_START ')) this.blockStart(out, line.slice(from, to));
        break;
      case 83 /* S */:
        if (textAt(line, from, 'SHOW_ENTITY - Updating Entity='))
          this.showEntity(out, line, from + 30, to, false);
        else if (textAt(line, from, 'SHUFFLE_DECK PlayerID=')) {
          const playerId = digitsValue(line, from + 22, to);
          if (playerId !== -1) out.shuffleDeck(playerId);
        }
        break;
      case 67 /* C */:
        if (to - from === 11 && textAt(line, from, 'CREATE_GAME')) out.createGame();
        else if (textAt(line, from, 'CHANGE_ENTITY - Updating Entity='))
          this.showEntity(out, line, from + 32, to, true);
        break;
      case 70 /* F */:
        if (textAt(line, from, 'FULL_ENTITY - Creating ID=')) this.fullEntity(out, line, from + 26, to);
        else if (textAt(line, from, 'FULL_ENTITY - Updating [')) {
          const id = bracketId(line, from + 23, to);
          if (id !== -1) out.fullEntityUpdate(id);
        }
        break;
      case 71 /* G */:
        if (textAt(line, from, 'GameEntity EntityID=')) {
          const id = digitsValue(line, from + 20, to);
          if (id !== -1) out.gameEntity(id);
        }
        break;
      case 80 /* P */:
        if (textAt(line, from, 'Player EntityID=')) this.playerLine(out, line, from + 16, to);
        break;
      case 77 /* M */:
        if (screen) break;
        if (textAt(line, from, 'META_DATA - Meta=DAMAGE Data=')) {
          const end = digitsEnd(line, from + 29, to);
          if (end > from + 29) out.damage(digitsValue(line, from + 29, end));
        }
        break;
    }
  }

  /**
   * The entity reference in [from, to): an id, "GameEntity", a bracketed description (its id) or a
   * name, which is left in `refName`.
   */
  private refIn(line: string, from: number, to: number): number {
    const id = digitsValue(line, from, to);
    if (id !== -1) return id;
    if (to - from === 10 && textAt(line, from, 'GameEntity')) return REF_GAME;
    if (line.charCodeAt(from) === 91 /* [ */) {
      const described = bracketId(line, from, to);
      return described === -1 ? REF_NONE : described;
    }
    this.refName = line.slice(from, to);
    return REF_NAME;
  }

  /** "ENTITY tag=NAME value=VALUE" from `start`, the tail of TAG_CHANGE and HIDE_ENTITY lines. */
  private tagChange(out: PowerPackets, line: string, start: number, to: number): void {
    const at = entityTagAt(line, start, to);
    if (at === -1) return;
    const ref = this.refIn(line, start, at);
    // The tag name holds no blank, so the first one after it starts " value=".
    const valueAt = line.indexOf(' ', at + 5);
    out.tagChange(ref, this.nameOf(ref), line.slice(at + 5, valueAt), line.slice(valueAt + 7, to));
  }

  /** "ID=N CardID=C" from `start`. */
  private fullEntity(out: PowerPackets, line: string, start: number, to: number): void {
    const idEnd = digitsEnd(line, start, to);
    if (idEnd === start || !textAt(line, idEnd, ' CardID=') || !noBlank(line, idEnd + 8, to)) return;
    out.fullEntity(digitsValue(line, start, idEnd), line.slice(idEnd + 8, to));
  }

  /** "ENTITY CardID=C" from `start`, of a SHOW_ENTITY or CHANGE_ENTITY line. */
  private showEntity(out: PowerPackets, line: string, start: number, to: number, change: boolean): void {
    // The entity text runs to the last " CardID=".
    const at = line.lastIndexOf(' CardID=', to - 8);
    if (at <= start || !noBlank(line, at + 8, to)) return;
    const ref = this.refIn(line, start, at);
    out.showEntity(ref, this.nameOf(ref), line.slice(at + 8, to), change);
  }

  /** "N PlayerID=P" from `start`. */
  private playerLine(out: PowerPackets, line: string, start: number, to: number): void {
    const idEnd = digitsEnd(line, start, to);
    if (idEnd === start || !textAt(line, idEnd, ' PlayerID=')) return;
    const playerEnd = digitsEnd(line, idEnd + 10, to);
    if (playerEnd === idEnd + 10) return;
    out.player(digitsValue(line, start, idEnd), digitsValue(line, idEnd + 10, playerEnd));
  }

  private blockStart(out: PowerPackets, message: string): void {
    const m = BLOCK_START.exec(message);
    if (!m) return;
    const [, type, entityText, target] = m as unknown as [string, string, string, string | undefined];
    const ref = this.refIn(entityText, 0, entityText.length);
    out.blockStart(type, ref, this.nameOf(ref), entityText, target ?? '0');
  }

  private nameOf(ref: number): string {
    return ref === REF_NAME ? this.refName : '';
  }

  private gameInfoLine(message: string): void {
    let m: RegExpExecArray | null;
    if ((m = GAME_TYPE.exec(message))) this.game.gameType(m[1]!);
    else if ((m = FORMAT_TYPE.exec(message))) this.game.formatType(m[1]!);
    else if ((m = BUILD_NUMBER.exec(message))) this.game.build(Number(m[1]));
    else if ((m = PLAYER_NAME.exec(message))) this.game.playerName(Number(m[1]), m[2]!);
  }

  private choiceLine(message: string): void {
    let m = CHOICE_ID.exec(message);
    if (m) {
      this.game.choiceOpened(m[1]!);
      return;
    }
    m = CHOICE_ENTITY.exec(message);
    if (m) this.game.choiceEntity(Number(m[1]));
  }

  private chosenLine(message: string): void {
    const m = CHOICE_ID.exec(message);
    if (!m) return;
    const chooser = CHOSEN_BY.exec(message);
    this.game.chosen(m[1]!, chooser ? chooser[1]! : null);
  }
}

/** Seconds since midnight of the "hh:mm:ss" at index 2 of a line, or -1 when those are not digits. */
function clockSeconds(line: string): number {
  const h1 = line.charCodeAt(2) - 48;
  const h2 = line.charCodeAt(3) - 48;
  const m1 = line.charCodeAt(5) - 48;
  const m2 = line.charCodeAt(6) - 48;
  const s1 = line.charCodeAt(8) - 48;
  const s2 = line.charCodeAt(9) - 48;
  // Read unsigned, the difference of any character other than a digit exceeds 9.
  if (h1 >>> 0 > 9 || h2 >>> 0 > 9 || m1 >>> 0 > 9 || m2 >>> 0 > 9 || s1 >>> 0 > 9 || s2 >>> 0 > 9) return -1;
  return (h1 * 10 + h2) * 3600 + (m1 * 10 + m2) * 60 + s1 * 10 + s2;
}

function routeOf(line: string, from: number, to: number): Route {
  switch (to - from) {
    case 27:
      return textAt(line, from, 'GameState.DebugPrintPower()') ? Route.Power : Route.Ignored;
    case 31:
      if (textAt(line, from, 'PowerTaskList.DebugPrintPower()')) return Route.Screen;
      return textAt(line, from, 'GameState.DebugPrintPowerList()') ? Route.PowerList : Route.Ignored;
    case 26:
      return textAt(line, from, 'GameState.DebugPrintGame()') ? Route.Game : Route.Ignored;
    case 35:
      return textAt(line, from, 'GameState.DebugPrintEntityChoices()') ? Route.Choices : Route.Ignored;
    case 36:
      return textAt(line, from, 'GameState.DebugPrintEntitiesChosen()') ? Route.Chosen : Route.Ignored;
    default:
      return Route.Ignored;
  }
}
