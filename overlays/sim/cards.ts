// Card stats and pools for the simulator, taken from the statistics pack's card table.

/** The seven combat keywords; bit i of a keyword mask stands for the i-th (see SimMinion.keywordMask). */
export const KEYWORDS = [
  'taunt',
  'divineShield',
  'reborn',
  'venomous',
  'poisonous',
  'windfury',
  'stealth',
] as const;
export type Keyword = (typeof KEYWORDS)[number];

const KEYWORD_MECHANICS: Readonly<Record<string, Keyword>> = {
  TAUNT: 'taunt',
  DIVINE_SHIELD: 'divineShield',
  REBORN: 'reborn',
  VENOMOUS: 'venomous',
  POISONOUS: 'poisonous',
  WINDFURY: 'windfury',
  STEALTH: 'stealth',
};

export function keywordBit(keyword: Keyword): number {
  return 1 << KEYWORDS.indexOf(keyword);
}

export interface CardInfo {
  attack: number;
  health: number;
  tier: number;
  tribes: readonly string[];
  mechanics: readonly string[];
  /** Keyword mask of the card's mechanics. */
  keywords: number;
  deathrattle: boolean;
  battlecry: boolean;
}

export type CardLookup = ReadonlyMap<string, CardInfo>;

export interface Pools {
  /** Minions of the pool, not golden, with a deathrattle. */
  deathrattle: readonly string[];
  byDbf: ReadonlyMap<number, string>;
}

export const EMPTY_POOLS: Pools = { deathrattle: [], byDbf: new Map() };

/** A card entry of the statistics pack, as far as the simulator reads it. */
export interface PackCard {
  id: string;
  dbfId?: number;
  type?: string;
  attack?: number | null;
  health?: number | null;
  tier?: number | null;
  tribes?: readonly string[] | null;
  mechanics?: readonly string[] | null;
  inPool?: boolean;
  normalId?: string | null;
}

export const TRIBES = new Set([
  'BEAST',
  'MECHANICAL',
  'MURLOC',
  'DRAGON',
  'DEMON',
  'ELEMENTAL',
  'NAGA',
  'UNDEAD',
  'QUILBOAR',
  'PIRATE',
  'ABERRATION',
  'ALL',
  'NEUTRAL',
]);

export function cardInfo(fields: {
  attack: number;
  health: number;
  tier?: number | null;
  tribes?: readonly string[] | null;
  mechanics?: readonly string[] | null;
}): CardInfo {
  const mechanics = fields.mechanics ?? [];
  let keywords = 0;
  for (const mechanic of mechanics) {
    const keyword = KEYWORD_MECHANICS[mechanic];
    if (keyword) keywords |= keywordBit(keyword);
  }
  return {
    attack: fields.attack,
    health: fields.health,
    tier: fields.tier || 1,
    tribes: fields.tribes ?? [],
    mechanics,
    keywords,
    deathrattle: mechanics.includes('DEATHRATTLE'),
    battlecry: mechanics.includes('BATTLECRY'),
  };
}

function isNumber(value: unknown): value is number {
  return typeof value === 'number' && Number.isFinite(value);
}

/** Only cards with both attack and health can fight. */
export function buildCardLookup(cards: readonly PackCard[]): CardLookup {
  const lookup = new Map<string, CardInfo>();
  for (const card of cards) {
    if (!isNumber(card.attack) || !isNumber(card.health)) continue;
    lookup.set(card.id, cardInfo({ ...card, attack: card.attack, health: card.health }));
  }
  return lookup;
}

export function buildPools(cards: readonly PackCard[]): Pools {
  const deathrattle: string[] = [];
  const byDbf = new Map<number, string>();
  for (const card of cards) {
    if (isNumber(card.dbfId)) byDbf.set(card.dbfId, card.id);
    const minion = card.type === undefined || card.type === 'MINION';
    if (minion && card.inPool && !card.normalId && card.mechanics?.includes('DEATHRATTLE')) {
      deathrattle.push(card.id);
    }
  }
  return { deathrattle, byDbf };
}

export function missingCardMessage(cardId: string): string {
  return 'Нет карты ' + cardId + ' в пакете — не знаем её статы';
}

/** A tribe list has a tribe when it names it or is of every tribe (`ALL`). */
export function tribesInclude(tribes: readonly string[], tribe: string): boolean {
  return tribes.includes(tribe) || tribes.includes('ALL');
}
