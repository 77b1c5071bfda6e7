import { boardDamage, type BoardDamage } from './deck-damage';
import type { SecretEvent } from './deck-events';
import { isSecretInPlay, type SecretRecords } from './deck-secrets';
import { tagNum, type Entity } from '../model/entity';
import type { DeckMark, DeckPlaces } from './deck-places';
import type { GameModel } from '../model/game-model';

export interface PlayedCard {
  cardId: string;
  turn: number;
  /** Made by another card rather than taken from the deck or the starting hand. */
  created: boolean;
}

export interface SecretInPlay {
  entity: number;
  cardClass: string | null;
  /** Events made before the secret came into play. */
  since: number;
}

export interface MarkedCard {
  cardId: string;
  marks: DeckMark[];
  created: boolean;
}

/** One player's side of a deck game. */
export interface DeckSide {
  hero: string | null;
  heroClass: string | null;
  deckCount: number;
  handCount: number;
  /** Cards seen leaving the deck, under the card id they had there. */
  drawn: string[];
  played: PlayedCard[];
  /** Card ids by hand position, empty for hidden cards. */
  hand: string[];
  secrets: SecretInPlay[];
  secretsRevealed: string[];
  boardDamage: BoardDamage;
  deckMarked: MarkedCard[];
}

export interface DeckState {
  /** A deck game the user plays (not watches) and that has not ended. */
  active: boolean;
  gameType: string | null;
  mulligan: boolean;
  formatType: string | null;
  me: DeckSide;
  opponent: DeckSide;
  secretEvents: SecretEvent[];
}

const OUT_OF_DECK = new Set(['HAND', 'PLAY', 'GRAVEYARD', 'SECRET', 'SETASIDE', 'REMOVEDFROMGAME']);
const DECK_CARD_TYPES = new Set(['MINION', 'SPELL', 'WEAPON', 'LOCATION']);

/** A card of the deck list: not made by another card, and of a kind a deck holds. */
function fromDeck(e: Entity): boolean {
  if (e.cardId === '' || tagNum(e, 'CREATOR') !== 0) return false;
  const type = e.tags.get('CARDTYPE') ?? '';
  return DECK_CARD_TYPES.has(type) || (type === 'HERO' && tagNum(e, 'COST') > 0);
}

function emptySide(): DeckSide {
  return {
    hero: null,
    heroClass: null,
    deckCount: 0,
    handCount: 0,
    drawn: [],
    played: [],
    hand: [],
    secrets: [],
    secretsRevealed: [],
    boardDamage: { damage: 0, infinite: false },
    deckMarked: [],
  };
}

/** The cards a player has played from hand, in order, that are still theirs. */
export function playedBy(match: GameModel, playerId: number): PlayedCard[] {
  const played: PlayedCard[] = [];
  for (const entry of match.playedOrder) {
    const e = match.entities.get(entry.id);
    if (e && tagNum(e, 'CONTROLLER') === playerId) {
      played.push({ cardId: e.cardId, turn: entry.turn, created: tagNum(e, 'CREATOR') > 0 });
    }
  }
  return played;
}

/** The card id and class of a player's hero (its HERO_ENTITY), null where unknown. */
export function heroOf(
  match: GameModel,
  player: Entity | undefined,
): { hero: string | null; heroClass: string | null } {
  const id = tagNum(player, 'HERO_ENTITY');
  const hero = id === 0 ? undefined : match.entities.get(id);
  return {
    hero: hero && hero.cardId !== '' ? hero.cardId : null,
    heroClass: hero?.tags.get('CLASS') ?? null,
  };
}

export function deckSide(
  match: GameModel,
  secrets: SecretRecords,
  places: DeckPlaces,
  playerId: number | null,
): DeckSide {
  const side = emptySide();
  const player = playerId === null ? undefined : match.playerEntityOf(playerId);
  if (playerId === null || !player) return side;
  Object.assign(side, heroOf(match, player));

  const inHand: Entity[] = [];
  for (const e of match.entities.values()) {
    if (tagNum(e, 'CONTROLLER') !== playerId) continue;
    const zone = e.tags.get('ZONE') ?? '';
    if (zone === 'DECK') {
      side.deckCount += 1;
      const marks = places.marksOf(e);
      if (marks.length > 0) {
        side.deckMarked.push({
          cardId: e.cardId,
          marks: marks.map((m) => ({ ...m, sources: [...m.sources] })),
          created: tagNum(e, 'CREATOR') > 0,
        });
      }
    } else if (zone === 'HAND') {
      inHand.push(e);
    }
    if (OUT_OF_DECK.has(zone) && fromDeck(e)) side.drawn.push(e.originalId ?? e.cardId);
    if (zone === 'SECRET' && isSecretInPlay(e)) {
      side.secrets.push({
        entity: e.id,
        cardClass: e.tags.get('CLASS') ?? null,
        since: secrets.secretSince.get(e.id) ?? 0,
      });
    }
  }
  side.handCount = inHand.length;
  inHand.sort((a, b) => tagNum(a, 'ZONE_POSITION') - tagNum(b, 'ZONE_POSITION'));
  side.hand = inHand.map((e) => e.cardId);
  side.secrets.sort((a, b) => a.entity - b.entity);
  side.played = playedBy(match, playerId);
  side.secretsRevealed = secrets.revealedBy(playerId);
  side.boardDamage = boardDamage(match.screen, playerId, tagNum(player, 'FIRST_PLAYER') === 1);
  return side;
}

export function deckState(
  match: GameModel,
  secrets: SecretRecords,
  places: DeckPlaces,
  events: readonly SecretEvent[],
): DeckState {
  const me = match.me;
  const myPlayerId = match.myPlayerId;
  const game = match.gameEntity;
  return {
    active:
      match.deckGame && myPlayerId !== null && !match.spectating && game?.tags.get('STATE') !== 'COMPLETE',
    gameType: match.gameType,
    mulligan: game?.tags.get('STEP') === 'BEGIN_MULLIGAN' && me?.tags.get('MULLIGAN_STATE') === 'INPUT',
    formatType: match.formatType,
    me: deckSide(match, secrets, places, myPlayerId),
    opponent: deckSide(match, secrets, places, match.opponentPlayerId),
    secretEvents: events.map((e) => ({ ...e })),
  };
}
