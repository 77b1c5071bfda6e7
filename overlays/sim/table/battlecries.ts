// Battlecries, which run in combat only when another effect triggers them, and the effects that multiply
// them or react to them.
import type { Keyword } from '../cards';
import {
  BEETLE,
  buffAll,
  deityHook,
  golden,
  goldenEach,
  ofTribe,
  pair,
  tribeWithSelf,
  type EffectFamily,
} from './kit';

const GIFTS: readonly Keyword[] = ['taunt', 'divineShield', 'windfury', 'venomous', 'reborn', 'stealth'];

export const battlecries: EffectFamily = {
  cards: {
    ...golden('BG25_011', (g) => ({ battlecry: (b, self) => b.spawnBuff(self, 'UNDEAD', g, 0) })),
    ...golden('BG26_963', (g) => ({
      battlecry: (b, self) => buffAll(b, ofTribe(b, b.friends(self), 'DRAGON'), g, g),
    })),
    ...golden('BG31_148', (g) => ({ battlecry: (b, self) => buffAll(b, b.friends(self), 3 * g, 2 * g) })),
    ...golden('BG31_149', (g) => ({
      battlecry: (b, self) => {
        for (const keyword of b.pick(
          GIFTS.filter((gift) => !self[gift]),
          g,
        ))
          b.give(self, keyword);
      },
    })),
    ...golden('BG26_814', (g) => ({
      battlecry: (b, self) => buffAll(b, b.pick(ofTribe(b, b.friends(self), 'PIRATE'), 1), 0, 2 * g),
    })),
    ...golden('BG33_830', (g) => ({ battlecry: (b, self) => b.bumpCounter(self, 'tavernSpellAttack', g) })),
    ...goldenEach(['BG28_303', 'BG32_340'], () => ({
      battlecry: (b, self) => {
        for (const minion of b.pick(ofTribe(b, b.friends(self), 'UNDEAD'), 1)) b.destroy(minion);
      },
    })),
    ...golden('BG36_110', (g) => ({ battlecry: (b, self) => b.buffDeity(self, 2 * g, g) })),
    BG_LOE_077: { battlecryTimes: 2 },
    TB_BaconUps_045: { battlecryTimes: 3 },
    ...pair('BGS_041', 'TB_BaconUps_109', (g) => ({
      allyBattlecry: (b, self) => buffAll(b, tribeWithSelf(b, self, 'DRAGON'), 2 * g, 2 * g),
    })),
    // The battlecry halves of cards whose deathrattle sits with the deathrattles.
    ...golden('BG31_801', (g) => ({ battlecry: (b, self) => b.spawnBuff(self, BEETLE, 2 * g, g) })),
    ...golden('BG23_017', (g) => ({ battlecry: (b, self) => b.gemBonus(self, 2 * g, g) })),
    ...golden('BGDUO_701', (g) => ({ battlecry: deityHook(4 * g, 4 * g) })),
    // Trinkets.
    BG36_MagicItem_203: {
      allyBattlecry: (b, self) => {
        const friends = b.friends(self);
        // The leftmost, and the rightmost when it is another minion.
        buffAll(b, [...friends.slice(0, 1), ...friends.slice(1).slice(-1)], 5, 5);
      },
    },
  },
  enchantments: {},
};
