import { tagNum, type Entity } from '../model/entity';
import type { GameModel } from '../model/game-model';

// Entity queries the Battlegrounds modules share.

export const MINION = new Set(['MINION']);
export const HERO = new Set(['HERO']);

/** `entitiesIn` of the model for a player that may be unknown. */
export function entitiesIn(
  match: GameModel,
  playerId: number | null,
  zone: string,
  types: ReadonlySet<string>,
): Entity[] {
  return playerId === null ? [] : match.entitiesIn(playerId, zone, types);
}

/** `cardsIn` of the model for a player that may be unknown. */
export function cardsOf(
  match: GameModel,
  playerId: number | null,
  zone: string,
  types: ReadonlySet<string>,
): string[] {
  return playerId === null ? [] : match.cardsIn(playerId, zone, types);
}

/** The hero a player entity names by HERO_ENTITY, if it was announced. */
export function heroOf(match: GameModel, player: Entity | undefined): Entity | undefined {
  const id = tagNum(player, 'HERO_ENTITY');
  return id === 0 ? undefined : match.entities.get(id);
}

/** Health plus armour. */
export function heroHealth(hero: Entity | undefined): number {
  return tagNum(hero, 'HEALTH') - tagNum(hero, 'DAMAGE') + tagNum(hero, 'ARMOR');
}

/** A hero that belongs to another player than `playerId` (in duos, the teammate's). */
export function isForeignHero(hero: Entity, playerId: number | null): boolean {
  const owner = tagNum(hero, 'PLAYER_ID');
  return owner !== 0 && owner !== playerId;
}

/** The heroes on the leaderboard: HERO entities that carry PLAYER_LEADERBOARD_PLACE. */
export function leaderboardHeroes(match: GameModel): Entity[] {
  const found: Entity[] = [];
  for (const e of match.entities.values()) {
    if (e.tags.get('CARDTYPE') === 'HERO' && e.tags.has('PLAYER_LEADERBOARD_PLACE')) found.push(e);
  }
  return found;
}

/**
 * The user's own hero. While the teammate fights in duos the user's HERO_ENTITY names the teammate's
 * hero; the own hero is then the one that hero links to, or the last own hero seen (`ownHeroId`).
 */
export function userHero(match: GameModel, ownHeroId: number): Entity | undefined {
  const me = match.me;
  const hero = heroOf(match, me);
  if (!hero || !isForeignHero(hero, match.playerIdOf(me))) return hero;
  const linked = tagNum(hero, 'LINKED_ENTITY');
  return (linked !== 0 ? match.entities.get(linked) : undefined) ?? match.entities.get(ownHeroId);
}

/** A hero's place on the leaderboard, or none. */
export function placeOf(hero: Entity | undefined): number | null {
  const place = tagNum(hero, 'PLAYER_LEADERBOARD_PLACE');
  return place > 0 ? place : null;
}

/**
 * The user's turns so far. Logs from before 2020 put no TURN tag on the players, only on the game
 * entity, whose turns count the recruit and the combat of each of the user's turns.
 */
export function userTurn(match: GameModel): number {
  const me = match.me;
  if (me?.tags.has('TURN')) return tagNum(me, 'TURN');
  return Math.ceil(match.currentTurn / 2);
}
