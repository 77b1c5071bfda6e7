// The parts of the statistics pack the hints panel reads: comps, the comps' results per hero and the
// card table. Entries of the wrong shape are skipped rather than trusted.
import type { Comp, HeroStats, PoolCard } from './comp-lists';

type Fields = Record<string, unknown>;

const isObject = (value: unknown): value is Fields =>
  typeof value === 'object' && value !== null && !Array.isArray(value);
const list = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);
const strings = (value: unknown): string[] =>
  list(value).filter((entry): entry is string => typeof entry === 'string');
const number = (value: unknown, fallback = 0): number =>
  typeof value === 'number' && Number.isFinite(value) ? value : fallback;
const text = (value: unknown): string | null => (typeof value === 'string' && value !== '' ? value : null);

function comp(entry: unknown): Comp | null {
  if (!isObject(entry) || typeof entry.id !== 'string') return null;
  return {
    id: entry.id,
    name: text(entry.name) ?? entry.id,
    art: text(entry.art),
    tribes: Array.isArray(entry.tribes) ? strings(entry.tribes) : null,
    core: strings(entry.core),
    addon: strings(entry.addon),
    avgPlacement: number(entry.avgPlacement, 8),
    games: number(entry.games),
    lowSample: entry.lowSample === true,
  };
}

export function packComps(pack: Fields | null | undefined): Comp[] {
  return list(pack?.comps)
    .map(comp)
    .filter((entry): entry is Comp => entry !== null);
}

/** The comps' results with hero `heroId` (its base id); null when the pack has none for it. */
export function packHeroStats(pack: Fields | null | undefined, heroId: string | null): HeroStats | null {
  if (heroId === null) return null;
  const hero = list(pack?.heroes).find((entry) => isObject(entry) && entry.id === heroId);
  if (!isObject(hero)) return null;
  return {
    id: heroId,
    comps: list(hero.comps)
      .filter((entry): entry is Fields => isObject(entry) && typeof entry.id === 'string')
      .map((entry) => ({
        id: entry.id as string,
        avgPlacement: number(entry.avgPlacement, 8),
        games: number(entry.games),
      })),
  };
}

export function packCards(pack: Fields | null | undefined): PoolCard[] {
  return list(pack?.cards)
    .filter((entry): entry is Fields => isObject(entry) && typeof entry.id === 'string')
    .map((entry) => ({
      id: entry.id as string,
      name: text(entry.name) ?? (entry.id as string),
      type: typeof entry.type === 'string' ? entry.type : '',
      inPool: entry.inPool === true,
      normalId: text(entry.normalId),
      tier: typeof entry.tier === 'number' ? entry.tier : null,
      tribes: strings(entry.tribes),
    }));
}
