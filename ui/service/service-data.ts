// The three cached documents of the service (statistics pack, card base, feature switches), their
// derived views, the refresh when the game starts, and the pack status line.
import { computed, watch, type WatchSource } from 'vue';
import { formatDateTime, t } from '../i18n';
import { CachedResource } from './cached-resource';
import { cardsPath, flagsPath, packPath } from './endpoints';

const HOUR = 3_600_000;

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);
const hasVersion = (value: Record<string, unknown>) => value.version !== undefined && value.version !== null;

/** A card entry as the statistics pack and the card base carry it; overlays read more fields. */
export interface CardEntry {
  id: string;
  dbfId?: number;
  name?: string;
  classes?: string[];
  secret?: boolean;
  collectible?: boolean;
  normalId?: string | null;
  races?: string[];
  [field: string]: unknown;
}

export interface StatisticsPack {
  version: unknown;
  cards: CardEntry[];
  updatedAt?: string;
  races?: Record<string, string>;
  [field: string]: unknown;
}

export interface CardBaseDocument {
  version: unknown;
  cards: CardEntry[];
  standardSets: string[];
  [field: string]: unknown;
}

export interface FeatureSwitches {
  disabled: string[];
}

const cardList = (value: unknown): value is CardEntry[] =>
  Array.isArray(value) && value.every((card) => isObject(card) && typeof card.id === 'string');

export const isStatisticsPack = (value: unknown): value is StatisticsPack =>
  isObject(value) && hasVersion(value) && cardList(value.cards);
export const isCardBase = (value: unknown): value is CardBaseDocument =>
  isObject(value) && hasVersion(value) && cardList(value.cards) && Array.isArray(value.standardSets);
export const isFeatureSwitches = (value: unknown): value is FeatureSwitches =>
  isObject(value) && Array.isArray(value.disabled);

export const packResource = new CachedResource<StatisticsPack>({
  path: packPath,
  key: 'vantrel.pack',
  field: 'pack',
  refreshMs: HOUR,
  timeoutMs: 60_000,
  valid: isStatisticsPack,
  name: 'статистики',
});

export const cardsResource = new CachedResource<CardBaseDocument>({
  path: cardsPath,
  key: 'vantrel.cards',
  field: 'base',
  refreshMs: 6 * HOUR,
  timeoutMs: 60_000,
  valid: isCardBase,
  name: 'базы карт',
});

export const flagsResource = new CachedResource<FeatureSwitches>({
  path: flagsPath,
  key: 'vantrel.flags',
  field: 'flags',
  refreshMs: HOUR,
  timeoutMs: 15_000,
  valid: isFeatureSwitches,
  name: 'выключателей',
});

const byKey = <K>(cards: readonly CardEntry[] | undefined, key: (card: CardEntry) => K | undefined) => {
  const map = new Map<K, CardEntry>();
  for (const card of cards ?? []) {
    const value = key(card);
    if (value !== undefined) map.set(value, card);
  }
  return map;
};

const packCards = computed(() => byKey(packResource.data.value?.cards, (card) => card.id));
const baseById = computed(() => byKey(cardsResource.data.value?.cards, (card) => card.id));
const baseByDbf = computed(() =>
  byKey(cardsResource.data.value?.cards, (card) => (typeof card.dbfId === 'number' ? card.dbfId : undefined)),
);
const secretsByClass = computed(() => {
  const map = new Map<string, CardEntry[]>();
  for (const card of cardsResource.data.value?.cards ?? []) {
    if (card.secret !== true || card.collectible !== true) continue;
    for (const heroClass of card.classes ?? []) {
      const list = map.get(heroClass) ?? [];
      list.push(card);
      map.set(heroClass, list);
    }
  }
  return map;
});
const standardSets = computed(() => new Set(cardsResource.data.value?.standardSets ?? []));
const disabled = computed(() => new Set(flagsResource.data.value?.disabled ?? []));

const refreshPack = () => packResource.refresh();
const refreshCards = () => cardsResource.refresh();
const refreshFlags = () => flagsResource.refresh();
const startCards = () => cardsResource.start();

/** The statistics pack (starts it): the document and its cards by id. */
export function statisticsPack() {
  packResource.start();
  return {
    pack: packResource.data,
    cards: packCards,
    error: packResource.error,
    refresh: refreshPack,
  };
}

/** The card base (started by `start`): cards by id and by dbf id, secrets per class, standard sets. */
export function cardBase() {
  return {
    byId: baseById,
    byDbf: baseByDbf,
    secretsByClass,
    standardSets,
    error: cardsResource.error,
    start: startCards,
    refresh: refreshCards,
  };
}

/** The feature switches (starts them): the names of the features the service switched off. */
export function featureSwitches() {
  flagsResource.start();
  return { disabled, error: flagsResource.error, refresh: refreshFlags };
}

/** Refreshes the three documents (those this document has started) each time `running` becomes true. */
export function refreshWhenRunning(running: WatchSource<boolean>): () => void {
  return watch(running, (now, before) => {
    if (now && !before) {
      void packResource.refresh();
      void cardsResource.refresh();
      void flagsResource.refresh();
    }
  });
}

/**
 * The pack status line: the failure while there is no pack, else when the pack in use was made (and,
 * while the service cannot be reached, that it is the kept copy), else that it is loading.
 */
export const packStatus = computed(() => {
  const pack = packResource.data.value;
  if (packResource.error.value) return t('pack.failed', { error: packResource.error.value });
  if (pack) {
    const made = typeof pack.updatedAt === 'string' ? Date.parse(pack.updatedAt) : Number.NaN;
    const line = t('pack.updated', { date: Number.isNaN(made) ? '—' : formatDateTime(made) });
    const failure = packResource.lastFailure.value;
    return failure ? `${line} · ${failure}` : line;
  }
  return t('pack.loading');
});
