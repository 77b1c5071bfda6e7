// Effects of summoning: a minion placed during combat, and allies that react to it.
import { golden, ofTribe, type EffectFamily } from './kit';

export const summons: EffectFamily = {
  cards: {
    ...golden('BG26_802', (g) => ({
      allySummoned: (b, _self, summoned) => {
        if (b.hasTribe(summoned, 'BEAST')) b.buff(summoned, summoned.attack * g, 0);
      },
    })),
    // Its bonus grows with every Beast; the game keeps the current bonus in the card's script numbers.
    ...golden('BG35_602', (g) => ({
      allySummoned: (b, self, summoned) => {
        if (!b.hasTribe(summoned, 'BEAST')) return;
        const r = self.charges || self.script[1] || self.script[0] || 3 * g;
        b.buff(summoned, r, 0);
        self.charges = r + 3 * g;
      },
    })),
    ...golden('BG34_322', (g) => ({
      charges: 3,
      allySummoned: (b, self, summoned) => {
        if (self.charges <= 0) return;
        self.charges--;
        b.buff(summoned, self.attack * g, self.health * g);
      },
    })),
    ...golden('BG21_008', (g) => ({
      allySummoned: (b, self, summoned) => {
        if (!b.hasTribe(summoned, 'MURLOC')) return;
        const others = ofTribe(b, b.friends(self, true), 'MURLOC').filter((minion) => minion !== summoned);
        for (const minion of b.pick(others, 1)) b.buff(minion, 0, 2 * g);
      },
    })),
    ...golden('BG35_342', (g) => ({
      spawned: (b, self) => {
        const d = b.counter(self, 'deathrattles');
        b.buff(self, 4 * g * d, 2 * g * d);
      },
    })),
    ...golden('BG35_921', (g) => ({
      spawned: (b, self) => {
        const s = b.counter(self, 'tavernSpells');
        b.buff(self, 2 * g * s, g * s);
      },
    })),
    ...golden('BG36_524', (g) => ({
      spawned: (b, self) => {
        const k = b.counter(self, 'goldenPlayed');
        b.buff(self, 7 * g * k, 7 * g * k);
      },
    })),
    // Trinkets.
    BG32_MagicItem_301: {
      allySummoned: (b, _self, summoned) => {
        if (b.hasTribe(summoned, 'MURLOC')) b.give(summoned, 'divineShield');
      },
    },
    BG35_MagicItem_871: {
      allySummoned: (b, _self, summoned) => {
        if (b.hasTribe(summoned, 'BEAST')) b.buff(summoned, 6, 6);
      },
    },
    BG30_MagicItem_886: {
      charges: 5,
      allySummoned: (b, self, summoned) => {
        if (self.charges <= 0) return;
        self.charges--;
        b.give(summoned, 'divineShield');
      },
    },
    BG30_MagicItem_540: {
      allySummoned: (b, _self, summoned) => {
        if (b.hasTribe(summoned, 'BEAST')) b.buff(summoned, summoned.attack, 0);
      },
    },
  },
  enchantments: {},
};
