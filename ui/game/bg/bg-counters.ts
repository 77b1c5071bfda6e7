import { tagNum, type Entity } from '../model/entity';
import type { GameModel } from '../model/game-model';
import { numeric } from '../log/line-text';
import { cardsOf } from './bg-read';
import type { SnapshotDeity } from './bg-types';

// What a combat side carries beside its minions: the deity, the trinkets and the running counters.

/** Counters kept on the player entity, each under a tag name or, in builds that do not name it, its number. */
const GAME_COUNTERS: readonly (readonly [counter: string, name: string, number: number])[] = [
  ['tastyLobster', 'BACON_TASTY_LOBSTER_BUFF', 4803],
  ['deathrattles', 'DEATHRATTLES_TRIGGERED_THIS_GAME', 4639],
  ['goldenPlayed', 'BACON_GOLDEN_MINIONS_PLAYED_THIS_GAME', 4799],
  ['tavernSpells', 'TAVERN_SPELLS_PLAYED_THIS_GAME', 3088],
  ['tavernSpellAttack', 'TAVERN_SPELL_ATTACK_INCREASE', 3989],
  ['tavernSpellHealth', 'TAVERN_SPELL_HEALTH_INCREASE', 3990],
  ['gemAttack', 'BACON_BLOODGEMBUFFATKVALUE', 1844],
  ['gemHealth', 'BACON_BLOODGEMBUFFHEALTHVALUE', 2827],
];

/** Enchantments that count for their player: counter i is the enchantment's TAG_SCRIPT_DATA_NUM_i. */
const ENCHANT_COUNTERS: ReadonlyMap<string, readonly string[]> = new Map([
  ['BG25_008pe', ['knightsDead']],
  ['BG25_011pe', ['undeadAttack', 'undeadHealth']],
  ['BG31_808pe', ['beetleAttack', 'beetleHealth']],
]);

/**
 * The game counters present on a player entity. With `only` (the dummy, whose tags belong to whichever
 * opponent it stood for), a tag counts only if it was set during the current combat.
 */
export function gameCounters(player: Entity | undefined, only?: ReadonlySet<string>): Record<string, number> {
  const counters: Record<string, number> = {};
  if (!player) return counters;
  for (const [counter, name, number] of GAME_COUNTERS) {
    const tag = [name, String(number)].find((t) => player.tags.has(t) && (!only || only.has(t)));
    if (tag !== undefined) counters[counter] = numeric(player.tags.get(tag));
  }
  return counters;
}

/** Counters carried by a player's enchantments in play; a later entity overwrites an earlier one. */
export function enchantCounters(match: GameModel, playerId: number | null): Record<string, number> {
  const counters: Record<string, number> = {};
  for (const e of match.entities.values()) {
    const names = ENCHANT_COUNTERS.get(e.cardId);
    if (!names || e.tags.get('ZONE') !== 'PLAY' || tagNum(e, 'CONTROLLER') !== playerId) continue;
    names.forEach((counter, i) => (counters[counter] = tagNum(e, `TAG_SCRIPT_DATA_NUM_${i + 1}`)));
  }
  return counters;
}

/** The deity waiting in a player's secret zone (the newest one), if any. */
export function deity(match: GameModel, playerId: number | null): SnapshotDeity | null {
  let newest: Entity | undefined;
  for (const e of match.entities.values()) {
    if (e.cardId !== 'BG_OldGod' || e.tags.get('ZONE') !== 'SECRET' || tagNum(e, 'CONTROLLER') !== playerId)
      continue;
    if (!newest || e.id > newest.id) newest = e;
  }
  if (!newest) return null;
  return {
    dbfId: tagNum(newest, 'TAG_SCRIPT_DATA_NUM_6'),
    remaining: tagNum(newest, 'TAG_SCRIPT_DATA_NUM_1'),
    attack: tagNum(newest, 'TAG_SCRIPT_DATA_NUM_2'),
    health: tagNum(newest, 'TAG_SCRIPT_DATA_NUM_3'),
  };
}

const TRINKET = new Set(['BATTLEGROUND_TRINKET']);

/** A player's trinkets in play, without the BG30_Trinket_ cards. */
export function trinkets(match: GameModel, playerId: number | null): string[] {
  return cardsOf(match, playerId, 'PLAY', TRINKET).filter((cardId) => !cardId.startsWith('BG30_Trinket_'));
}
