// Building blocks of the effect table: golden pairs, the shorthands that entries share, and the merge of the
// hook families into one table.
import type { Battle } from '../battle';
import { TRIBES } from '../cards';
import { makeEffectTables, type EffectEntry, type EffectTables, type EnchantmentEntry } from '../effects';
import type { SimMinion } from '../minion';

/** 1 for the normal card, 2 for its golden version. */
export type Golden = 1 | 2;

export type CardEntries = Record<string, EffectEntry>;
export type EnchantmentEntries = Record<string, EnchantmentEntry>;

/** The entries of one hook family. A card with hooks in several families has a part in each. */
export interface EffectFamily {
  cards: CardEntries;
  enchantments: EnchantmentEntries;
}

export const BEETLE = 'BG28_603t';

/** The card X and its golden X_G. */
export function golden(id: string, make: (g: Golden) => EffectEntry): CardEntries {
  return pair(id, id + '_G', make);
}

/** A normal card and its golden version under another id. */
export function pair(normal: string, goldenId: string, make: (g: Golden) => EffectEntry): CardEntries {
  return { [normal]: make(1), [goldenId]: make(2) };
}

/** An enchantment and its golden version's, which has another id. */
export function enchantmentPair(
  normal: string,
  goldenId: string,
  make: (g: Golden) => EnchantmentEntry,
): EnchantmentEntries {
  return { [normal]: make(1), [goldenId]: make(2) };
}

/** Golden pairs of several cards that share one effect. */
export function goldenEach(ids: readonly string[], make: (g: Golden) => EffectEntry): CardEntries {
  return Object.assign({}, ...ids.map((id) => golden(id, make))) as CardEntries;
}

/** The same entry under each of the ids. */
export function each<T>(ids: readonly string[], entry: T): Record<string, T> {
  return Object.fromEntries(ids.map((id) => [id, entry]));
}

/** A hook with no combat effect: its card is known, so it does not count as not modelled. */
export const nothing = (): void => {};

/**
 * One table from the families. Parts of the same id are joined; a hook or property given twice is a
 * mistake in the table, found when the module loads.
 */
export function mergeFamilies(families: readonly EffectFamily[]): EffectTables {
  const join = <T extends object>(parts: readonly Record<string, T>[]): Record<string, T> => {
    const merged: Record<string, T> = {};
    for (const part of parts) {
      for (const [id, entry] of Object.entries(part)) {
        const earlier = merged[id];
        if (earlier) {
          const twice = Object.keys(entry).find((key) => key in earlier);
          if (twice) throw new Error(`${id}: ${twice} is in the effect table twice`);
        }
        merged[id] = { ...earlier, ...entry } as T;
      }
    }
    return merged;
  };
  return makeEffectTables(
    join(families.map((family) => family.cards)),
    join(families.map((family) => family.enchantments)),
  );
}

// ---- Shorthands of the table

export function buffAll(battle: Battle, minions: readonly SimMinion[], attack: number, health: number): void {
  for (const minion of minions) battle.buff(minion, attack, health);
}

export function ofTribe(battle: Battle, minions: readonly SimMinion[], tribe: string): SimMinion[] {
  return minions.filter((minion) => battle.hasTribe(minion, tribe));
}

/** The side's alive minions of a tribe, the owner included when it is of the tribe. */
export function tribeWithSelf(battle: Battle, self: SimMinion, tribe: string): SimMinion[] {
  return ofTribe(battle, battle.friends(self, true), tribe);
}

/** Buffs the side's deity; the owner's script numbers, when not 0, replace the usual amounts. */
export function deityHook(attack: number, health: number): (battle: Battle, self: SimMinion) => void {
  return (battle, self) => battle.buffDeity(self, self.script[0] || attack, self.script[1] || health);
}

/** One tavern spell: every friend and the owner, twice for a Dragon, once more with a divine shield. */
export function castSpell(battle: Battle, self: SimMinion): void {
  const attack = 3 + battle.counter(self, 'tavernSpellAttack');
  const health = 2 + battle.counter(self, 'tavernSpellHealth');
  for (const minion of battle.friends(self, true)) {
    const times = 1 + (battle.hasTribe(minion, 'DRAGON') ? 1 : 0) + (minion.divineShield ? 1 : 0);
    battle.buff(minion, attack * times, health * times);
  }
}

/** The first minion of a list, in board order, with a deathrattle. */
export function firstWithDeathrattle(battle: Battle, minions: readonly SimMinion[]): SimMinion | undefined {
  return minions.find((minion) => battle.hasDeathrattle(minion));
}

export function triggerDeathrattleTimes(battle: Battle, minion: SimMinion | undefined, times: number): void {
  if (!minion) return;
  for (let i = 0; i < times; i++) battle.triggerDeathrattle(minion);
}

const REAL_TRIBES = [...TRIBES].filter((tribe) => tribe !== 'ALL' && tribe !== 'NEUTRAL');

/** A minion's tribes as distinct kinds: every tribe for an `ALL`, none for a neutral one. */
export function tribeKinds(battle: Battle, minion: SimMinion): readonly string[] {
  const tribes = battle.tribes(minion);
  if (tribes.includes('ALL')) return REAL_TRIBES;
  return tribes.filter((tribe) => tribe !== 'NEUTRAL');
}
