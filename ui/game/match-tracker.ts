import { BgHooks } from './bg-hooks';
import { DeckHooks } from './deck-hooks';
import type { Entity } from './entity';
import { GameModel } from './game-model';
import { digitsEnd, digitsValue, entityTagAt, isBlank, noBlank, tagValueAt, textAt } from './line-text';
import { LogClock, type ParserTime } from './log-clock';
import { ScreenMirror } from './screen-mirror';

// Logging methods the tracker reads, told apart by length first.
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
 * Reads the Power log one line at a time into the game model: the line envelope and clock, the game's
 * logging methods, the power line grammar, game information and choices, and the screen's own copy.
 * It never throws on input; a line it does not know is ignored.
 */
export class MatchTracker extends GameModel {
  readonly bg: BgHooks = new BgHooks(this);
  readonly deck: DeckHooks = new DeckHooks(this);
  readonly clock = new LogClock();
  /** The log is about a game the user only watches. */
  spectating = false;
  /** The entity that following `tag=` lines belong to. */
  pending: Entity | null = null;
  /** The entity whose card id was just made known; settled at the next line that is not a `tag=`. */
  revealing: Entity | null = null;
  /** Choice id -> offered entity ids. */
  readonly openChoices = new Map<string, number[]>();
  lastChoice = '';
  /** The game entity's TURN as the screen has reached it. */
  screenTurn = 0;
  /** The screen has reached the end of the game. */
  screenOver = false;
  readonly screen = new ScreenMirror();

  get now(): ParserTime {
    return this.clock.now();
  }

  override reset(): void {
    super.reset();
    this.openChoices.clear();
    this.screenTurn = 0;
    this.screenOver = false;
  }

  /** One line of the Power log, without its line terminator. */
  feed(line: string): void {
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
        this.powerLine(line, from, to);
        break;
      case Route.Screen:
        this.screenLine(line, from, to);
        break;
      case Route.PowerList:
        if (this.bgOn) this.bg.collectLobby();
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
      this.spectating = true;
      return true;
    }
    if (line.includes('End Spectator Mode')) {
      this.spectating = false;
      return true;
    }
    return false;
  }

  // --- "GameState.DebugPrintPower()" -----------------------------------------------------------

  private powerLine(line: string, from: number, to: number): void {
    const first = line.charCodeAt(from);
    if (first === 116 /* t */) {
      const at = tagValueAt(line, from, to);
      if (at !== -1) {
        if (this.pending) this.setTag(this.pending, line.slice(from + 4, at), line.slice(at + 7, to));
        return;
      }
    }
    if (this.revealing) this.settleReveal(this.revealing);
    this.pending = null;
    this.revealing = null;

    switch (first) {
      case 84 /* T */:
        if (textAt(line, from, 'TAG_CHANGE Entity=')) this.tagChange(line, from + 18, to);
        break;
      case 72 /* H */:
        if (textAt(line, from, 'HIDE_ENTITY - Entity=')) this.tagChange(line, from + 21, to);
        break;
      case 66 /* B */:
        if (to - from === 9 && textAt(line, from, 'BLOCK_END')) this.onBlockEnd();
        else if (textAt(line, from, 'BLOCK_START ')) this.blockStart(line.slice(from, to));
        break;
      case 83 /* S */:
        if (textAt(line, from, 'SHOW_ENTITY - Updating Entity='))
          this.updateEntity(line, from + 30, to, false);
        else if (textAt(line, from, 'SHUFFLE_DECK PlayerID=')) {
          const playerId = digitsValue(line, from + 22, to);
          if (playerId !== -1 && this.deckOn) this.deck.forgetDeckPlaces(playerId);
        }
        break;
      case 67 /* C */:
        if (to - from === 11 && textAt(line, from, 'CREATE_GAME')) {
          this.gameStart = this.now;
          this.reset();
        } else if (textAt(line, from, 'CHANGE_ENTITY - Updating Entity=')) {
          this.updateEntity(line, from + 32, to, true);
        }
        break;
      case 70 /* F */:
        if (textAt(line, from, 'FULL_ENTITY - Creating ID=')) this.fullEntity(line, from + 26, to);
        break;
      case 71 /* G */:
        if (textAt(line, from, 'GameEntity EntityID=')) {
          const id = digitsValue(line, from + 20, to);
          if (id !== -1) {
            this.gameEntityId = id;
            this.pending = this.entity(id);
          }
        }
        break;
      case 80 /* P */:
        if (textAt(line, from, 'Player EntityID=')) this.playerLine(line, from + 16, to);
        break;
      case 77 /* M */:
        if (textAt(line, from, 'META_DATA - Meta=DAMAGE Data=')) {
          const end = digitsEnd(line, from + 29, to);
          if (end > from + 29) {
            const amount = digitsValue(line, from + 29, end);
            if (this.bgOn) this.bg.onDamage(amount);
            if (this.deckOn) this.deck.onDamage(amount);
          }
        }
        break;
    }
  }

  /** "ENTITY tag=NAME value=VALUE" from `start`, the tail of TAG_CHANGE and HIDE_ENTITY lines. */
  private tagChange(line: string, start: number, to: number): void {
    const at = entityTagAt(line, start, to);
    if (at === -1) return;
    const entity = this.refIn(line, start, at);
    if (!entity) return;
    // The tag name holds no blank, so the first one after it starts " value=".
    const valueAt = line.indexOf(' ', at + 5);
    const tag = line.slice(at + 5, valueAt);
    const value = line.slice(valueAt + 7, to);
    this.setTag(entity, tag, value);
    if (tag === 'STATE' && value === 'COMPLETE' && entity.id === this.gameEntityId && entity.id !== 0) {
      this.endGame();
    }
  }

  /** "ID=N CardID=C" from `start`. */
  private fullEntity(line: string, start: number, to: number): void {
    const idEnd = digitsEnd(line, start, to);
    if (idEnd === start || !textAt(line, idEnd, ' CardID=') || !noBlank(line, idEnd + 8, to)) return;
    const entity = this.entity(digitsValue(line, start, idEnd));
    entity.cardId = line.slice(idEnd + 8, to);
    this.pending = entity;
    if (entity.cardId !== '') this.revealing = entity;
  }

  /** "ENTITY CardID=C" from `start`, of a SHOW_ENTITY or CHANGE_ENTITY line. */
  private updateEntity(line: string, start: number, to: number, change: boolean): void {
    // The entity text runs to the last " CardID=".
    const at = line.lastIndexOf(' CardID=', to - 8);
    if (at <= start || !noBlank(line, at + 8, to)) return;
    const entity = this.refIn(line, start, at);
    if (!entity) return;
    const cardId = line.slice(at + 8, to);
    if (change && entity.cardId !== '' && entity.originalId === undefined) entity.originalId = entity.cardId;
    entity.cardId = cardId;
    this.pending = entity;
    if (change) return;
    if (cardId !== '') this.revealing = entity;
    if (this.deckOn && entity.tags.get('ZONE') === 'DECK') this.deck.markDeck(entity, 'show');
  }

  /** "N PlayerID=P" from `start`. */
  private playerLine(line: string, start: number, to: number): void {
    const idEnd = digitsEnd(line, start, to);
    if (idEnd === start || !textAt(line, idEnd, ' PlayerID=')) return;
    const playerEnd = digitsEnd(line, idEnd + 10, to);
    if (playerEnd === idEnd + 10) return;
    const entityId = digitsValue(line, start, idEnd);
    this.addPlayer(entityId, digitsValue(line, idEnd + 10, playerEnd));
    this.pending = this.entity(entityId);
  }

  private blockStart(message: string): void {
    const m = BLOCK_START.exec(message);
    if (!m) return;
    const [, type, entityText, target] = m as unknown as [string, string, string, string | undefined];
    if (type === 'ATTACK' && this.bgOn) this.bg.onAttack(entityText);
    this.onBlockStart(type, entityText, target ?? '0');
  }

  // --- "PowerTaskList.DebugPrintPower()" -------------------------------------------------------

  private screenLine(line: string, from: number, to: number): void {
    this.screen.feedRange(line, from, to);
    if (line.charCodeAt(from + 18) !== 71 /* G */ || !textAt(line, from, 'TAG_CHANGE Entity=GameEntity tag='))
      return;
    if (textAt(line, from + 33, 'TURN value=')) {
      const turn = digitsValue(line, from + 44, to);
      if (turn !== -1) this.screenTurn = turn;
    } else if (to - from === 53 && textAt(line, from + 33, 'STATE value=COMPLETE')) {
      this.screenOver = true;
    }
  }

  // --- game information and choices ------------------------------------------------------------

  private gameInfoLine(message: string): void {
    let m: RegExpExecArray | null;
    if ((m = GAME_TYPE.exec(message))) this.setGameType(m[1]!);
    else if ((m = FORMAT_TYPE.exec(message))) this.setFormatType(m[1]!);
    else if ((m = BUILD_NUMBER.exec(message))) this.setBuild(Number(m[1]));
    else if ((m = PLAYER_NAME.exec(message))) this.setPlayerName(Number(m[1]), m[2]!);
  }

  private choiceLine(message: string): void {
    let m = CHOICE_ID.exec(message);
    if (m) {
      this.openChoices.set(m[1]!, []);
      this.lastChoice = m[1]!;
      return;
    }
    m = CHOICE_ENTITY.exec(message);
    if (m) this.openChoices.get(this.lastChoice)?.push(Number(m[1]));
  }

  private chosenLine(message: string): void {
    const m = CHOICE_ID.exec(message);
    if (!m) return;
    const offered = this.openChoices.get(m[1]!);
    const chooser = CHOSEN_BY.exec(message);
    if (offered && chooser) this.nameChooser(offered, chooser[1]!);
    this.openChoices.delete(m[1]!);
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
