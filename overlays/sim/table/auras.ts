// Standing properties: bonuses for minions as they are summoned, and a divine shield that comes with enough
// attack.
import { golden, type EffectFamily } from './kit';

export const auras: EffectFamily = {
  cards: {
    ...golden('BG35_814', () => ({ shieldAtAttack: 6 })),
    BG35_MagicItem_701: { spawnAura: { match: 'BEAST', attack: 1, health: 1 } },
  },
  enchantments: {},
};
