// Cards for the effect table's tests and benchmark: the tokens that entries summon, tribe stand-ins and the
// cards whose own tribe or stats matter. Stats are made up; only the card ids are the game's.
import { buildCardLookup, buildPools, type PackCard } from '../cards';

const card = (
  id: string,
  attack: number,
  health: number,
  tribes: string[] = [],
  mechanics: string[] = [],
  extra: Partial<PackCard> = {},
): PackCard => ({ id, attack, health, tier: 2, tribes, mechanics, ...extra });

export const TABLE_CARDS: PackCard[] = [
  // Stand-ins of each tribe.
  card('PLAIN', 1, 1),
  card('BEAST', 1, 1, ['BEAST']),
  card('DRAGON', 3, 3, ['DRAGON']),
  card('UNDEAD', 2, 2, ['UNDEAD']),
  card('MURLOC', 1, 1, ['MURLOC']),
  card('NAGA', 1, 1, ['NAGA']),
  card('PIRATE', 1, 1, ['PIRATE']),
  card('DEMON', 1, 1, ['DEMON']),
  card('QUILBOAR', 1, 1, ['QUILBOAR']),
  card('ABERRATION', 2, 2, ['ABERRATION']),
  card('AMALGAM', 1, 1, ['ALL']),
  card('POOL_DR', 1, 1, [], ['DEATHRATTLE'], { inPool: true }),
  // Tokens the table summons.
  card('BG28_603t', 1, 1, ['BEAST']),
  card('BG_BOT_312t', 1, 1, ['MECHANICAL']),
  card('TB_BaconUps_032t', 2, 2, ['MECHANICAL']),
  card('BG_ICC_026t', 1, 1, ['UNDEAD']),
  card('BG25_010t', 1, 1, ['UNDEAD']),
  card('BGFYM_002t', 2, 2),
  card('BG19_010', 2, 2, ['BEAST'], ['DEATHRATTLE']),
  card('BG19_010_G', 4, 4, ['BEAST'], ['DEATHRATTLE']),
  card('BG19_010t', 1, 1, ['BEAST']),
  card('BG19_010_Gt', 2, 2, ['BEAST']),
  card('BG25_008', 2, 2),
  card('BG25_008_G', 4, 4),
  card('BGS_061', 1, 1, ['BEAST'], ['DEATHRATTLE']),
  card('TB_BaconUps_141', 2, 2, ['BEAST'], ['DEATHRATTLE']),
  card('BGS_061t', 1, 1, ['BEAST']),
  card('TB_BaconUps_141t', 2, 2, ['BEAST']),
  card('BG36_200t', 1, 1),
  card('BG36_202', 2, 2, ['BEAST'], ['DEATHRATTLE']),
  card('BG36_202_G', 4, 4, ['BEAST'], ['DEATHRATTLE']),
  card('BG30_MagicItem_442t', 1, 1, ['QUILBOAR']),
  card('BG29_864t', 1, 1),
  card('BG_TTN_401', 3, 3),
  card('BG_TTN_401_G', 6, 6),
  card('BG27_004t2', 1, 1),
  card('BG27_004_Gt2', 2, 2),
  // Cards whose own tribe, mechanics or stats the cases rely on.
  card('BG36_211', 1, 1, ['BEAST']),
  card('BG36_211_G', 2, 2, ['BEAST']),
  card('BGS_041', 1, 1, ['DRAGON']),
  card('TB_BaconUps_109', 2, 2, ['DRAGON']),
  card('BG21_008', 1, 1, ['MURLOC']),
  card('BG21_008_G', 2, 2, ['MURLOC']),
  card('BG28_309', 1, 1, ['UNDEAD'], ['DEATHRATTLE']),
  card('BG35_342', 1, 1),
  card('BG35_342_G', 2, 2),
  card('BG35_921', 1, 1),
  card('BG35_921_G', 2, 2),
  card('BG36_524', 1, 1),
  card('BG36_524_G', 2, 2),
  card('BG36_205', 1, 1),
  card('BG24_707', 1, 1, ['QUILBOAR']),
  card('BG33_830', 1, 1, [], ['BATTLECRY']),
  card('BGFYM_000', 1, 1, ['ABERRATION'], [], { dbfId: 900 }),
  card('BGFYM_000_G', 2, 2, ['ABERRATION'], [], { dbfId: 901 }),
];

export const tableLookup = buildCardLookup(TABLE_CARDS);
export const tablePools = buildPools(TABLE_CARDS);
