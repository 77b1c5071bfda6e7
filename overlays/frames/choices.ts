// What the marks over the hero and trinket choices show: each offered card's statistics from the pack,
// its strength tier among all the pack's entries of its list, and the best offered hero.

export type Tier = 'S' | 'A' | 'B' | 'C';

/** An entry of the pack's `heroes`, `heroesDuo` or `trinkets`. */
export interface StatEntry {
  id: string;
  avgPlacement: number;
  pickRate?: number;
  lowSample?: boolean;
  kind?: string;
}

export interface Choice {
  /** The offered card id. */
  id: string;
  /** The id its statistics are kept under. */
  baseId: string;
  stats: StatEntry | null;
  tier: Tier | null;
  best: boolean;
}

/** The statistics entries of a pack list; anything without an id and an average placement is left out. */
export function statEntries(list: unknown): StatEntry[] | null {
  if (!Array.isArray(list)) return null;
  return list.filter(
    (entry): entry is StatEntry =>
      typeof entry === 'object' &&
      entry !== null &&
      typeof (entry as StatEntry).id === 'string' &&
      typeof (entry as StatEntry).avgPlacement === 'number',
  );
}

/**
 * Tiers by average placement among the entries with enough games: the best 15 % are S, up to 40 % A,
 * up to 75 % B, the rest C (counts rounded). Entries with too few games get none.
 */
export function strengthTiers(entries: readonly StatEntry[]): Map<string, Tier> {
  const ranked = entries.filter((entry) => !entry.lowSample).sort((a, b) => a.avgPlacement - b.avgPlacement);
  const n = ranked.length;
  const [s, a, b] = [0.15, 0.4, 0.75].map((share) => Math.round(share * n)) as [number, number, number];
  const tiers = new Map<string, Tier>();
  ranked.forEach((entry, index) => {
    tiers.set(entry.id, index < s ? 'S' : index < a ? 'A' : index < b ? 'B' : 'C');
  });
  return tiers;
}

/** A hero skin's base hero: the card table's normal id, else the id without its "_SKIN_…" ending. */
export function baseHeroId(id: string, normalId: (id: string) => string | null | undefined): string {
  return normalId(id) || id.replace(/_SKIN_[A-Z0-9]+$/, '');
}

/** The marks of the offered heroes; `list` is the pack's solo or Duos list (null when it has none). */
export function heroChoices(
  offered: readonly string[],
  list: readonly StatEntry[] | null,
  normalId: (id: string) => string | null | undefined,
): Choice[] {
  const byId = new Map((list ?? []).map((entry) => [entry.id, entry]));
  const tiers = strengthTiers(list ?? []);
  const choices = offered.map((id): Choice => {
    const baseId = baseHeroId(id, normalId);
    const stats = byId.get(baseId) ?? null;
    return { id, baseId, stats, tier: stats ? (tiers.get(baseId) ?? null) : null, best: false };
  });
  let best: Choice | null = null;
  for (const choice of choices) {
    if (choice.stats && (!best || choice.stats.avgPlacement < best.stats!.avgPlacement)) best = choice;
  }
  if (best) best.best = true;
  return choices;
}

/** The marks of the offered trinkets, tiered among the trinkets of the first known offered one's kind. */
export function trinketChoices(offered: readonly string[], list: readonly StatEntry[] | null): Choice[] {
  const byId = new Map((list ?? []).map((entry) => [entry.id, entry]));
  const kind = offered.map((id) => byId.get(id)).find((entry) => entry !== undefined)?.kind;
  const tiers = strengthTiers((list ?? []).filter((entry) => entry.kind === kind));
  return offered.map((id) => {
    const stats = byId.get(id) ?? null;
    return { id, baseId: id, stats, tier: stats ? (tiers.get(id) ?? null) : null, best: false };
  });
}
