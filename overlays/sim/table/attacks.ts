// Effects around strikes other than rallies: when an ally strikes or is struck, after a strike, and
// attacks that spill onto the target's neighbours.
import {
  each,
  firstWithDeathrattle,
  golden,
  ofTribe,
  pair,
  triggerDeathrattleTimes,
  type EffectFamily,
} from './kit';

export const attacks: EffectFamily = {
  cards: {
    ...golden('BG29_816', (g) => ({
      allyAttacks: (b, _self, { attacker }) => {
        if (b.hasTribe(attacker, 'DRAGON')) b.buff(attacker, 3 * g, g);
      },
    })),
    ...golden('BG33_430', (g) => ({ allyAttacks: (b, _self, { attacker }) => b.gem(attacker, g) })),
    ...golden('BG36_208', (g) => ({
      afterAllyAttacks: (b, self, { attacker }) => {
        if (attacker.rally) triggerDeathrattleTimes(b, firstWithDeathrattle(b, b.friends(self, true)), g);
      },
    })),
    ...golden('BG36_102', (g) => ({
      afterAttack: (b, self) => {
        const enemies = b.enemies(self);
        const highest = Math.max(...enemies.map((minion) => minion.health));
        const [target] = b.pick(
          enemies.filter((minion) => minion.health === highest),
          1,
        );
        if (target) b.damage(target, self.attack * g, self);
      },
    })),
    ...pair('BGS_110', 'TB_BaconUps_302', (g) => ({
      allyAttacked: (b, _self, target) => {
        if (target.taunt) b.buff(target, 3 * g, 0);
      },
    })),
    BGS_126: { overkill: 'one' },
    TB_BaconUps_166: { overkill: 'both' },
    ...each(
      [
        'BG_LOOT_078',
        'TB_BaconUps_151',
        'BG_GVG_113',
        'TB_BaconUps_153',
        'BG26_817',
        'BG26_817_G',
        'BG31_HERO_811t10',
        'BG31_HERO_811t10_G',
        'BG34_Treasure_994',
        'BG34_Treasure_994_G',
        'BG34_Giant_680',
        'BG34_Giant_680_G',
      ],
      { cleave: true },
    ),
    // Trinkets.
    BG32_MagicItem_200: {
      allyAttacks: (b, self, { attacker }) => {
        if (!b.hasTribe(attacker, 'BEAST')) return;
        const r = self.charges || 3;
        b.buff(attacker, r, 0);
        self.charges = r + 3;
      },
    },
    BG32_MagicItem_363: {
      charges: 3,
      allyAttacks: (b, self, { attacker }) => {
        if (self.charges <= 0 || attacker.divineShield || !b.hasTribe(attacker, 'DRAGON')) return;
        self.charges--;
        b.give(attacker, 'divineShield');
      },
    },
    // Counts ally strikes down from 2; every second one gems the Quilboar.
    BG30_MagicItem_546: {
      charges: 2,
      afterAllyAttacks: (b, self) => {
        if (--self.charges > 0) return;
        self.charges = 2;
        for (const minion of ofTribe(b, b.friends(self), 'QUILBOAR')) b.gem(minion, 1);
      },
    },
    BG36_MagicItem_201: {
      allyAttacks: (b, _self, { attacker }) => {
        if (b.hasTribe(attacker, 'BEAST')) b.buff(attacker, 4, 2);
      },
    },
  },
  enchantments: {},
};
