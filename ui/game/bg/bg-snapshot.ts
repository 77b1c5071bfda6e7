import { deity, enchantCounters, gameCounters, trinkets } from './bg-counters';
import { MINION, entitiesIn, heroHealth, heroOf, leaderboardHeroes } from './bg-read';
import type { SnapshotMinion, SnapshotSide } from './bg-types';
import { tagNum, type Entity } from '../model/entity';
import type { GameModel } from '../model/game-model';

// Turning entities into the plain combat data the simulator reads.

/** Host entity id -> card ids of the enchantments in play attached to it. */
export type Attachments = Map<number, Entity[]>;

export function attachments(match: GameModel): Attachments {
  const byHost: Attachments = new Map();
  for (const e of match.entities.values()) {
    if (e.cardId === '' || e.tags.get('CARDTYPE') !== 'ENCHANTMENT' || e.tags.get('ZONE') !== 'PLAY')
      continue;
    const host = tagNum(e, 'ATTACHED');
    const list = byHost.get(host);
    if (list) list.push(e);
    else byHost.set(host, [e]);
  }
  return byHost;
}

const KEYWORDS = [
  ['taunt', 'TAUNT'],
  ['divineShield', 'DIVINE_SHIELD'],
  ['reborn', 'REBORN'],
  ['venomous', 'VENOMOUS'],
  ['poisonous', 'POISONOUS'],
  ['windfury', 'WINDFURY'],
  ['stealth', 'STEALTH'],
  ['frozen', 'FROZEN'],
  ['deathrattle', 'DEATHRATTLE'],
  ['rally', 'BACON_RALLY'],
  ['avenge', 'AVENGE'],
] as const;

export function toCombatMinion(minion: Entity, byHost: Attachments, diedBy?: string): SnapshotMinion {
  const enchantments = byHost.get(minion.id) ?? [];
  const combat: SnapshotMinion = {
    cardId: minion.cardId,
    attack: tagNum(minion, 'ATK'),
    health: tagNum(minion, 'HEALTH') - tagNum(minion, 'DAMAGE'),
    tier: tagNum(minion, 'TECH_LEVEL'),
  };
  for (const [key, tag] of KEYWORDS) combat[key] = tagNum(minion, tag) > 0;
  combat.script = [tagNum(minion, 'TAG_SCRIPT_DATA_NUM_1'), tagNum(minion, 'TAG_SCRIPT_DATA_NUM_2')];
  combat.enchantments = enchantments.map((e) => e.cardId);
  combat.gems = bloodGems(enchantments);
  if (diedBy !== undefined) combat.diedBy = diedBy;
  return combat;
}

/** Blood gems eaten: the newer BG20_GEMe2 enchantments when there are any, else BG20_GEMe. */
function bloodGems(enchantments: readonly Entity[]): { attack: number; health: number } {
  let gems = enchantments.filter((e) => e.cardId === 'BG20_GEMe2');
  if (gems.length === 0) gems = enchantments.filter((e) => e.cardId === 'BG20_GEMe');
  let attack = 0;
  let health = 0;
  for (const gem of gems) {
    attack += tagNum(gem, 'TAG_SCRIPT_DATA_NUM_1');
    health += tagNum(gem, 'TAG_SCRIPT_DATA_NUM_2');
  }
  return { attack, health };
}

export function combatMinions(
  match: GameModel,
  playerId: number | null,
  zone: string,
  byHost: Attachments,
): SnapshotMinion[] {
  return entitiesIn(match, playerId, zone, MINION).map((e) => toCombatMinion(e, byHost));
}

/**
 * The user's side: `player` is the user's player entity, `hero` the user's own hero, `board` the minions
 * on the board when they are not all the user's minions in play.
 */
export function mySide(
  match: GameModel,
  player: Entity | undefined,
  hero: Entity | undefined,
  diedAtStart: readonly SnapshotMinion[],
  board?: readonly Entity[],
): SnapshotSide {
  const playerId = match.playerIdOf(player);
  const byHost = attachments(match);
  return {
    minions: board
      ? board.map((minion) => toCombatMinion(minion, byHost))
      : combatMinions(match, playerId, 'PLAY', byHost),
    hand: combatMinions(match, playerId, 'HAND', byHost),
    diedAtStart: [...diedAtStart],
    tavernTier: tagNum(player, 'PLAYER_TECH_LEVEL'),
    health: heroHealth(hero),
    counters: { ...gameCounters(player), ...enchantCounters(match, playerId) },
    deity: deity(match, playerId),
    trinkets: trinkets(match, playerId),
  };
}

/**
 * The opponent's side, from the dummy; only its tags in `combatTags` were set for this opponent, and
 * `board` holds the minions on its board.
 */
export function opponentSide(
  match: GameModel,
  dummy: Entity | undefined,
  combatTags: ReadonlySet<string>,
  diedAtStart: readonly SnapshotMinion[],
  board: readonly Entity[],
): SnapshotSide {
  const playerId = match.playerIdOf(dummy);
  const hero = heroOf(match, dummy);
  const byHost = attachments(match);
  return {
    minions: board.map((minion) => toCombatMinion(minion, byHost)),
    hand: [],
    diedAtStart: [...diedAtStart],
    tavernTier: tagNum(hero, 'PLAYER_TECH_LEVEL'),
    health: heroHealth(hero),
    counters: { ...gameCounters(dummy, combatTags), ...enchantCounters(match, playerId) },
    deity: deity(match, playerId),
    trinkets: trinkets(match, playerId),
  };
}

/** Players with a leaderboard hero that still has health. */
export function playersAlive(match: GameModel): number {
  const alive = new Set<number>();
  for (const hero of leaderboardHeroes(match)) {
    const playerId = tagNum(hero, 'PLAYER_ID');
    if (playerId !== 0 && heroHealth(hero) > 0) alive.add(playerId);
  }
  return alive.size;
}
