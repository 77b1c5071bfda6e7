// How each match buff is drawn: a card's art or a tribe icon.
import type { BuffKind } from '../../ui/game/bg/bg-types';

export type BuffIcon = { art: string } | { tribe: string };

export const BUFF_ICONS: Readonly<Record<BuffKind, BuffIcon>> = {
  tavern: { tribe: 'NEUTRAL' },
  elementalTavern: { art: 'BGS_104' },
  elemental: { tribe: 'ELEMENTAL' },
  bloodGem: { art: 'BG20_GEM' },
  tavernSpell: { art: 'BG28_168' },
  undead: { tribe: 'UNDEAD' },
  beetle: { art: 'BG28_603t' },
  volumizer: { tribe: 'MECHANICAL' },
  rightmost: { tribe: 'ELEMENTAL' },
};

/** "+3" for an attack-only buff, "+4/+2" with a health part. */
export function buffText(attack: number, health: number | null): string {
  return health === null ? `+${attack}` : `+${attack}/+${health}`;
}
