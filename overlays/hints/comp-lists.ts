// What the hints panel lists: comps for the lobby and the hero, the most played comps, comps by minion
// type, and the minions of the pool grouped by type. Plain data in, plain data out.

/** A comp of the statistics pack. `tribes` is null for a comp the pack does not sort by type. */
export interface Comp {
  id: string;
  name: string;
  art: string | null;
  tribes: string[] | null;
  core: string[];
  addon: string[];
  avgPlacement: number;
  games: number;
  lowSample: boolean;
}

/** A comp's results with one hero. */
export interface HeroCompStat {
  id: string;
  avgPlacement: number;
  games: number;
}

export interface HeroStats {
  id: string;
  comps: HeroCompStat[];
}

/** A card of the pack's card table, as far as the panel reads it. */
export interface PoolCard {
  id: string;
  name: string;
  type: string;
  inPool: boolean;
  normalId: string | null;
  tier: number | null;
  tribes: string[];
}

/** The note under a comp's name: its results with the user's hero, or the list's own note. */
export type CompNote = { kind: 'hero'; games: number; avg: number } | { kind: 'list' };

export interface CompItem {
  comp: Comp;
  placement: number;
  note: CompNote;
}

export const NEUTRAL = 'NEUTRAL';
export const ALL = 'ALL';
export const LIST_LENGTH = 5;

const offered = (comps: readonly Comp[]) => comps.filter((comp) => !comp.lowSample);

const byPlacement = (a: CompItem, b: CompItem) => a.placement - b.placement;

/** The comps as items for `hero` (null before the hero is chosen), best placement first. */
export function compItems(comps: readonly Comp[], hero: HeroStats | null): CompItem[] {
  return comps
    .map((comp): CompItem => {
      const withHero = hero?.comps.find((stat) => stat.id === comp.id);
      return withHero
        ? {
            comp,
            placement: withHero.avgPlacement,
            note: { kind: 'hero', games: withHero.games, avg: comp.avgPlacement },
          }
        : { comp, placement: comp.avgPlacement, note: { kind: 'list' } };
    })
    .sort(byPlacement);
}

const within = (tribes: readonly string[], lobby: readonly string[]) =>
  tribes.every((tribe) => lobby.includes(tribe));

/** The comps whose every type is in the lobby: the best five for the hero. */
export function lobbyComps(
  comps: readonly Comp[],
  lobby: readonly string[],
  hero: HeroStats | null,
): CompItem[] {
  const fitting = offered(comps).filter((comp) => comp.tribes !== null && within(comp.tribes, lobby));
  return compItems(fitting, hero).slice(0, LIST_LENGTH);
}

/** The comps the type tiles choose from: those that fit the lobby, or every typed comp before it is known. */
export function compCandidates(comps: readonly Comp[], lobby: readonly string[]): Comp[] {
  return offered(comps).filter(
    (comp) => comp.tribes !== null && (lobby.length === 0 || within(comp.tribes, lobby)),
  );
}

/** The tiles over the candidates: their types sorted, and NEUTRAL when some comp has no type. */
export function compTypeTiles(candidates: readonly Comp[]): string[] {
  const types = new Set<string>();
  let neutral = false;
  for (const comp of candidates) {
    const tribes = comp.tribes ?? [];
    if (tribes.length === 0) neutral = true;
    for (const tribe of tribes) types.add(tribe);
  }
  const tiles = [...types].sort();
  return neutral ? [...tiles, NEUTRAL] : tiles;
}

/** The candidates of the type `tile` (for NEUTRAL: those without a type) as items for the hero. */
export function compsOfType(candidates: readonly Comp[], tile: string, hero: HeroStats | null): CompItem[] {
  const chosen = candidates.filter((comp) => {
    const tribes = comp.tribes ?? [];
    return tile === NEUTRAL ? tribes.length === 0 : tribes.includes(tile);
  });
  return compItems(chosen, hero);
}

/** The five most played comps, listed by placement. */
export function popularComps(comps: readonly Comp[], hero: HeroStats | null): CompItem[] {
  const most = offered(comps)
    .sort((a, b) => b.games - a.games)
    .slice(0, LIST_LENGTH);
  return compItems(most, hero);
}

/** The lobby's minion types: those the game's memory shows, else those the log has shown. */
export function lobbyTypesUsed(fromMemory: readonly string[], fromLog: readonly string[]): string[] {
  return [...(fromMemory.length > 0 ? fromMemory : fromLog)];
}

const russian = new Intl.Collator('ru');

const byTierThenName = (a: PoolCard, b: PoolCard) =>
  (a.tier ?? 0) - (b.tier ?? 0) || russian.compare(a.name, b.name);

/** The minions of the pool (not golden, with a tier) whose name holds `search`. */
export function poolMinions(cards: readonly PoolCard[], search: string): PoolCard[] {
  const needle = search.trim().toLowerCase();
  return cards
    .filter((card) => card.type === 'MINION' && card.inPool && !card.normalId && card.tier !== null)
    .filter((card) => card.name.toLowerCase().includes(needle))
    .sort(byTierThenName);
}

export interface MinionGroup {
  tribe: string;
  minions: PoolCard[];
}

/**
 * The minions by type: one group per lobby type (every type of the minions but ALL when the lobby is not
 * known), then ALL, then NEUTRAL (no type); each by tier and name; empty groups left out.
 */
export function minionGroups(minions: readonly PoolCard[], lobby: readonly string[]): MinionGroup[] {
  const types =
    lobby.length > 0
      ? [...new Set(lobby)].sort()
      : [...new Set(minions.flatMap((card) => card.tribes))].filter((tribe) => tribe !== ALL).sort();
  const groups: MinionGroup[] = [
    ...types.map((tribe) => ({ tribe, minions: minions.filter((card) => card.tribes.includes(tribe)) })),
    { tribe: ALL, minions: minions.filter((card) => card.tribes.includes(ALL)) },
    { tribe: NEUTRAL, minions: minions.filter((card) => card.tribes.length === 0) },
  ];
  return groups
    .map((group) => ({ ...group, minions: [...group.minions].sort(byTierThenName) }))
    .filter((group) => group.minions.length > 0);
}
