import { numeric } from '../log/line-text';
import type { ScreenCopy } from '../model/screen-copy';

export interface BoardDamage {
  damage: number;
  /** Something that can attack has the game's "infinite" attack. */
  infinite: boolean;
}

type Tags = ReadonlyMap<string, string>;

/** The attack value the game uses for "infinite". */
const INFINITE_ATTACK = 2147483647;

/** A tag under its name, or under its number where a build logs it unnamed. */
function tag(tags: Tags, name: string, number?: number): number {
  const value = tags.get(name);
  if (value !== undefined || number === undefined) return numeric(value);
  return numeric(tags.get(String(number)));
}

function attackOf(tags: Tags): number {
  return tag(tags, 'HIDE_STATS', 402) !== 0 ? 0 : tag(tags, 'ATK');
}

/** What is left of a character's health or a weapon's durability. */
function healthOf(tags: Tags): number {
  // The game logs a weapon's durability as DURABILITY; characters carry HEALTH.
  const full = tags.has('HEALTH') ? tag(tags, 'HEALTH') : tag(tags, 'DURABILITY', 187);
  return full - tag(tags, 'DAMAGE');
}

function attacksMade(tags: Tags): number {
  return tag(tags, 'NUM_ATTACKS_THIS_TURN', 297);
}

function maxAttacks(tags: Tags): number {
  const windfury = tag(tags, 'WINDFURY', 189);
  if ((windfury === 3 || tag(tags, 'MEGA_WINDFURY', 1207) !== 0) && tag(tags, 'SILENCED', 188) === 0)
    return 4;
  return windfury !== 0 ? 2 : 1;
}

function cannotAttack(tags: Tags): boolean {
  if (tag(tags, 'CANT_ATTACK', 227) > 0 || tag(tags, 'FROZEN', 260) > 0 || tag(tags, 'DORMANT', 1518) > 0)
    return true;
  if (tag(tags, 'TITAN', 2772) === 0) return false;
  const used =
    tag(tags, 'TITAN_ABILITY_USED_1') + tag(tags, 'TITAN_ABILITY_USED_2') + tag(tags, 'TITAN_ABILITY_USED_3');
  return used < 3;
}

/** Attacks a minion has left this turn, or when it is not its side's turn, what it can do next turn. */
function minionAttacks(tags: Tags, active: boolean): number {
  if (cannotAttack(tags)) return 0;
  if (!active) return maxAttacks(tags);
  const fresh = tag(tags, 'EXHAUSTED') > 0 || tag(tags, 'NUM_TURNS_IN_PLAY') === 0;
  if (fresh && tag(tags, 'CHARGE', 197) === 0) return 0;
  return Math.max(0, maxAttacks(tags) - attacksMade(tags));
}

/** The hero's damage on its own turn; -1 when it has attacks left with the infinite attack. */
function activeHeroDamage(hero: Tags, weapon: Tags | undefined): number {
  if (cannotAttack(hero) || tag(hero, 'EXHAUSTED') > 0) return 0;
  const heroMax = maxAttacks(hero);
  const made = attacksMade(hero);
  const left = Math.max(heroMax, weapon ? maxAttacks(weapon) : 1) - made;
  if (left <= 0) return 0;
  const attack = attackOf(hero);
  if (attack === INFINITE_ATTACK) return -1;
  if (!weapon) return left * attack;
  // Swings with the weapon, then bare-handed swings without its attack once it breaks.
  const withWeapon = Math.min(left, healthOf(weapon));
  const bare = Math.max(0, heroMax - made - withWeapon);
  return withWeapon * attack + bare * (attack - attackOf(weapon));
}

/** The hero's damage next turn: only what its weapon gives. */
function waitingHeroDamage(hero: Tags, weapon: Tags | undefined): number {
  if (cannotAttack(hero) || !weapon) return 0;
  return attackOf(weapon) * Math.min(maxAttacks(weapon), healthOf(weapon));
}

/**
 * The damage a player's board can deal, read from the screen's copy of the game so that it matches
 * what the user sees. On the player's own turn it is what is left this turn; otherwise what the board
 * could do on the next one.
 */
export function boardDamage(screen: ScreenCopy, playerId: number, wentFirst: boolean): BoardDamage {
  const turn = tag(screen.game, 'TURN');
  const active = turn > 0 && (turn + (wentFirst ? 0 : 1)) % 2 === 1;
  let hero: Tags | undefined;
  let weapon: Tags | undefined;
  let damage = 0;
  let infinite = false;
  for (const tags of screen.entities.values()) {
    if (tags.get('ZONE') !== 'PLAY' || tag(tags, 'CONTROLLER') !== playerId) continue;
    const type = tags.get('CARDTYPE');
    if (type === 'MINION') {
      const attacks = minionAttacks(tags, active);
      const attack = attackOf(tags);
      if (attack === INFINITE_ATTACK && attacks > 0) infinite = true;
      else damage += attacks * attack;
    } else if (type === 'HERO') {
      hero ??= tags;
    } else if (type === 'WEAPON') {
      if (!weapon || (tag(tags, 'JUST_PLAYED', 261) !== 0 && tag(weapon, 'JUST_PLAYED', 261) === 0))
        weapon = tags;
    }
  }
  if (hero) {
    if (!active) damage += waitingHeroDamage(hero, weapon);
    else {
      const heroDamage = activeHeroDamage(hero, weapon);
      if (heroDamage === -1) infinite = true;
      else damage += heroDamage;
    }
  }
  return { damage, infinite };
}
