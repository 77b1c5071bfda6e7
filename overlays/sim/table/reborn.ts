// Effects when an ally comes back with reborn.
import { buffAll, golden, ofTribe, type EffectFamily } from './kit';

export const reborn: EffectFamily = {
  cards: {
    ...golden('BG36_514', (g) => ({
      allyReborn: (b, self) => {
        b.give(self, 'divineShield');
        b.buff(self, 8 * g, 8 * g);
      },
    })),
    ...golden('BG36_515', (g) => ({
      allyReborn: (b, self, back) =>
        buffAll(b, ofTribe(b, b.friends(self, true), 'UNDEAD').slice(-1), back.attack * g, back.attack * g),
    })),
    // Trinkets.
    BG35_MagicItem_731: {
      charges: 3,
      allyReborn: (b, self, back) => {
        if (self.charges <= 0 || back.reborn || !b.hasTribe(back, 'UNDEAD')) return;
        self.charges--;
        b.give(back, 'reborn');
      },
    },
    BG36_MagicItem_205: { allyReborn: (b, self) => buffAll(b, b.friends(self), 2, 2) },
  },
  enchantments: {},
};
