// The Battlegrounds cards the simulator's effect table names, as the double's card base and statistics
// pack carry them: the game's card ids with a tier, tribes, base stats and mechanics. Tiers, tribes and
// stats of the older cards follow the game as far as we know it; for the others they are the double's
// own, steady from run to run (a hash of the id), and every name is the double's own wording.
import { effectTables } from '../../overlays/sim/effect-table';
import { battlecries } from '../../overlays/sim/table/battlecries';
import { deathrattles } from '../../overlays/sim/table/deathrattles';
import { reborn } from '../../overlays/sim/table/reborn';
import { TABLE_CARDS } from '../../overlays/sim/table/fixture-cards';
import { hashOf, type Lang } from './fixtures';

export interface BgTableCard {
  id: string;
  dbfId: number;
  name: string;
  type: 'MINION' | 'HERO' | 'BATTLEGROUND_TRINKET';
  tier: number | null;
  tribes: string[];
  attack: number | null;
  health: number | null;
  mechanics: string[];
  inPool: boolean;
  normalId: string | null;
}

type Known = [tier: number, tribes: string[], attack: number, health: number];

// Cards whose numbers we know, and the golden ids that are not "<id>_G".
const KNOWN: Record<string, Known> = {
  BGS_008: [6, ['BEAST'], 7, 7],
  BGS_018: [6, ['BEAST'], 4, 4],
  BGS_040: [6, [], 7, 4],
  BGS_041: [6, ['DRAGON'], 2, 8],
  BGS_061: [1, ['PIRATE'], 2, 1],
  BGS_078: [3, ['BEAST'], 5, 3],
  BGS_110: [3, [], 4, 5],
  BGS_126: [4, ['ELEMENTAL'], 7, 4],
  BG_LOOT_078: [4, ['BEAST'], 2, 4],
  BG_GVG_113: [6, ['MECHANICAL'], 6, 9],
  BG_LOE_077: [5, [], 2, 4],
};
const GOLDEN_OF: Record<string, string> = {
  BGS_008: 'TB_BaconUps_057',
  BGS_018: 'TB_BaconUps_085',
  BGS_040: 'TB_BaconUps_154',
  BGS_041: 'TB_BaconUps_109',
  BGS_061: 'TB_BaconUps_141',
  BGS_078: 'TB_BaconUps_135',
  BGS_110: 'TB_BaconUps_302',
  BGS_126: 'TB_BaconUps_166',
  BG_LOOT_078: 'TB_BaconUps_151',
  BG_GVG_113: 'TB_BaconUps_153',
  BG_LOE_077: 'TB_BaconUps_045',
};
const NORMAL_OF = new Map(Object.entries(GOLDEN_OF).map(([normal, golden]) => [golden, normal]));
const TRIBE_CHOICES = ['BEAST', 'MECHANICAL', 'MURLOC', 'DRAGON', 'DEMON', 'ELEMENTAL', 'NAGA', 'UNDEAD'];
const TRIBE_NAMES: Record<string, readonly [string, string]> = {
  BEAST: ['зверь', 'beast'],
  MECHANICAL: ['механизм', 'mech'],
  MURLOC: ['мурлок', 'murloc'],
  DRAGON: ['дракон', 'dragon'],
  DEMON: ['демон', 'demon'],
  ELEMENTAL: ['элементаль', 'elemental'],
  NAGA: ['нага', 'naga'],
  UNDEAD: ['нежить', 'undead'],
  QUILBOAR: ['свинобраз', 'quilboar'],
  PIRATE: ['пират', 'pirate'],
};
const fixtureCards = new Map(TABLE_CARDS.map((card) => [card.id, card]));

const isEnchantment = (id: string) => /e\d*$/.test(id) || id.includes('MidGameEffect');
const normalIdOf = (id: string) => NORMAL_OF.get(id) ?? (id.endsWith('_G') ? id.slice(0, -2) : null);
const kindOf = (id: string): BgTableCard['type'] =>
  id.includes('MagicItem') && !id.endsWith('t')
    ? 'BATTLEGROUND_TRINKET'
    : /_HERO_\d+$/.test(id)
      ? 'HERO'
      : 'MINION';

/** Every card id the effect table and its tokens name (enchantments left out), and the heroes they belong to. */
function tableIds(): string[] {
  const ids = new Set<string>();
  for (const id of effectTables.cards.keys()) if (!isEnchantment(id)) ids.add(id);
  for (const card of TABLE_CARDS) if (/^(BG|TB_)/.test(card.id)) ids.add(card.id);
  for (const id of [...effectTables.cards.keys(), ...effectTables.enchantments.keys()]) {
    const hero = /^(BG\d+_HERO_\d+)/.exec(id);
    if (hero) ids.add(hero[1]!);
  }
  for (const id of [...ids]) {
    const normal = normalIdOf(id);
    if (normal) ids.add(normal);
    else if (kindOf(id) === 'MINION' && !/t\d*$/.test(id)) ids.add(GOLDEN_OF[id] ?? `${id}_G`);
  }
  return [...ids].sort();
}

function statsOf(id: string): Known {
  const known = KNOWN[id];
  if (known) return known;
  const hash = hashOf(id);
  const tier = 1 + (hash % 6);
  const fixture = fixtureCards.get(id);
  const tribes = fixture?.tribes
    ? [...fixture.tribes]
    : hash % 3 === 0
      ? []
      : [TRIBE_CHOICES[(hash >>> 4) % 8]!];
  return [tier, tribes, tier + ((hash >>> 8) % 3), tier + 1 + ((hash >>> 12) % 3)];
}

function mechanicsOf(id: string): string[] {
  return [
    ...(id in deathrattles.cards ? ['DEATHRATTLE'] : []),
    ...(id in battlecries.cards ? ['BATTLECRY'] : []),
    ...(id in reborn.cards ? ['REBORN'] : []),
  ];
}

function nameOf(
  id: string,
  card: { type: BgTableCard['type']; tribes: string[]; tier: number | null },
  lang: Lang,
) {
  const ru = lang === 'ru';
  const number = hashOf(id) % 1000;
  if (card.type === 'HERO') return ru ? `Герой-испытатель ${number}` : `Test hero ${number}`;
  if (card.type === 'BATTLEGROUND_TRINKET') return ru ? `Безделушка ${number}` : `Trinket ${number}`;
  const tribe = TRIBE_NAMES[card.tribes[0] ?? ''];
  const what = tribe ? tribe[ru ? 0 : 1] : ru ? 'существо' : 'minion';
  return ru ? `Пробный ${what} ${card.tier}-${number}` : `Sample ${what} ${card.tier}-${number}`;
}

/** The effect table's cards in `lang`, golden versions with doubled stats and their `normalId`. */
export function bgTableCards(lang: Lang): BgTableCard[] {
  return tableIds().map((id, index) => {
    const type = kindOf(id);
    const normalId = type === 'MINION' ? normalIdOf(id) : null;
    const [tier, tribes, attack, health] = statsOf(normalId ?? id);
    const times = normalId ? 2 : 1;
    const card = {
      id,
      dbfId: 120_000 + index,
      type,
      tier: type === 'HERO' ? null : tier,
      tribes: type === 'MINION' ? tribes : [],
      attack: type === 'MINION' ? attack * times : null,
      health: type === 'MINION' ? health * times : type === 'HERO' ? 30 : null,
      mechanics: mechanicsOf(id),
      inPool: type === 'MINION' && normalId === null && !/t\d*$/.test(id),
      normalId,
    };
    return { ...card, name: nameOf(normalId ?? id, card, lang) };
  });
}
