// Deathrattles, and the effects that run after an ally's deathrattle or make deathrattles run again.
import type { EffectEntry } from '../effects';
import {
  BEETLE,
  buffAll,
  deityHook,
  enchantmentPair,
  golden,
  goldenEach,
  nothing,
  ofTribe,
  pair,
  type EffectFamily,
  type Golden,
} from './kit';

const beetles = (g: Golden): EffectEntry => ({
  deathrattle: (b, self) => void b.summon(self, BEETLE, g),
});

export const deathrattles: EffectFamily = {
  cards: {
    ...golden('BG31_803', beetles),
    ...golden('BG31_801', beetles),
    ...golden('BG31_809', (g) => ({
      deathrattle: (b, self) => {
        b.spawnBuff(self, BEETLE, 5 * g, 5 * g);
        b.summon(self, BEETLE, g);
      },
    })),
    ...golden('BG36_209', beetles),
    ...golden('BG29_611', (g) => ({
      deathrattle: (b, self) => void b.summon(self, g === 1 ? 'BG_BOT_312t' : 'TB_BaconUps_032t', 1),
    })),
    ...golden('BG28_300', (g) => ({ deathrattle: (b, self) => void b.summon(self, 'BG_ICC_026t', 2 * g) })),
    ...golden('BG30_125', (g) => ({ deathrattle: (b, self) => void b.summon(self, 'BG_ICC_026t', 3 * g) })),
    ...golden('BG25_010', (g) => ({
      deathrattle: (b, self) => void b.summon(self, 'BG25_010t', g, { keywords: ['reborn'] }),
    })),
    ...golden('BG36_116', (g) => ({
      deathrattle: (b, self) => {
        b.summon(self, 'BGFYM_002t', g, { keywords: ['taunt'] });
        buffAll(b, b.friends(self), g, 0);
      },
    })),
    ...golden('BG35_604', (g) => ({
      deathrattle: (b, self) => void b.summon(self, g === 1 ? 'BG19_010' : 'BG19_010_G', 2),
    })),
    ...golden('BG19_010', (g) => ({
      deathrattle: (b, self) =>
        void b.summon(self, g === 1 ? 'BG19_010t' : 'BG19_010_Gt', 1, { keywords: ['taunt'] }),
    })),
    ...golden('BG25_009', (g) => ({
      deathrattle: (b, self) => void b.summon(self, g === 1 ? 'BG25_008' : 'BG25_008_G', 1),
    })),
    // Brings back the minions its own start-of-combat effect destroyed.
    ...golden('BG31_999', () => ({
      deathrattle: (b, self) => void b.summonAgain(self, b.takeDiedAtStart(b.sideOf(self), 'BG31_999')),
    })),
    ...golden('BG21_HERO_030t', (g) => ({
      deathrattle: (b, self) => void b.summonFromHand(self, null, g, 'health'),
      usesHand: true,
    })),
    ...pair('BGS_008', 'TB_BaconUps_057', (g) => ({
      deathrattle: (b, self) => {
        for (const cardId of b.randomFromPool('deathrattle', 2 * g)) b.summon(self, cardId, 1);
      },
    })),
    ...pair('BGS_040', 'TB_BaconUps_154', (g) => ({
      deathrattle: (b, self) => {
        const unshielded = ofTribe(b, b.friends(self), 'DRAGON').filter((minion) => !minion.divineShield);
        for (const minion of b.pick(unshielded, 3 * g)) b.give(minion, 'divineShield');
      },
    })),
    ...golden('BG25_022', (g) => ({
      deathrattle: (b, self) => buffAll(b, b.pick(ofTribe(b, b.friends(self), 'UNDEAD'), 1), g, 2 * g),
    })),
    // Each one that dies this combat hits harder than the one before.
    ...golden('BG36_202', (g) => ({
      deathrattle: (b, self) => {
        const r = 1 + b.counter(self, 'tastyLobster');
        buffAll(b, b.pick(ofTribe(b, b.friends(self), 'BEAST'), 1), 2 * g * r, g * r);
        b.bumpCounter(self, 'tastyLobster', 1);
      },
    })),
    ...golden('BG28_309', (g) => ({
      deathrattle: (b, self) => {
        const candidates = ofTribe(b, b.friends(self), 'UNDEAD').filter(
          (minion) => !minion.reborn && !minion.cardId.startsWith('BG28_309'),
        );
        for (const minion of b.pick(candidates, g)) b.give(minion, 'reborn');
      },
    })),
    ...golden('BG34_690', (g) => ({ deathrattle: (b, self) => b.spawnBuff(self, 'UNDEAD', 2 * g, 0) })),
    ...pair('BGS_018', 'TB_BaconUps_085', (g) => ({
      deathrattle: (b, self) => b.spawnBuff(self, 'BEAST', 7 * g, 7 * g),
    })),
    ...golden('BG33_828', (g) => ({ deathrattle: (b, self) => buffAll(b, b.friends(self), 6 * g, 6 * g) })),
    ...golden('BG31_925', (g) => ({
      deathrattle: (b, self) => buffAll(b, ofTribe(b, b.friends(self), 'NAGA'), 2 * g, g),
    })),
    ...golden('BG23_318', () => ({
      deathrattle: (b, self) => {
        if (self.killedBy && !self.killedBy.trinket) b.destroy(self.killedBy);
      },
    })),
    ...pair('BGS_061', 'TB_BaconUps_141', (g) => ({
      deathrattle: (b, self) =>
        void b.summon(self, g === 1 ? 'BGS_061t' : 'TB_BaconUps_141t', 1, { attackNow: true }),
    })),
    ...golden('BG34_111', (g) => ({ deathrattle: (b, self) => buffAll(b, b.friends(self), 0, 2 * g) })),
    ...golden('BG26_801', (g) => ({
      deathrattle: (b, self) => {
        const criers = b.neighbours(self).filter((minion) => b.hasBattlecry(minion));
        for (const minion of g === 1 ? b.pick(criers, 1) : criers) b.triggerBattlecry(minion);
      },
    })),
    ...goldenEach(['BG36_113', 'BG36_318'], (g) => ({ deathrattle: deityHook(2 * g, g) })),
    ...golden('BGDUO_701', (g) => ({ deathrattle: deityHook(4 * g, 4 * g) })),
    ...golden('BGFYM_011', (g) => ({
      deathrattle: (b, self) => {
        const side = b.sideOf(self);
        const fallen = b.deadMinions(side, 'ABERRATION').filter((minion) => !b.isDeity(minion));
        b.summonAgain(self, fallen.slice(0, 2 * g));
      },
    })),
    ...golden('BG23_017', (g) => ({ deathrattle: (b, self) => b.gemBonus(self, 2 * g, g) })),
    ...goldenEach(
      [
        'BG32_111',
        'BG32_336',
        'BG32_820',
        'BG33_821',
        'BG34_633',
        'BG34_682',
        'BG35_881',
        'BG36_103',
        'BG36_104',
        'BG36_521',
        'BG32_880',
        'BG34_171',
        'BG36_101',
        'BG36_731',
        'BG36_854',
        'BG31_835',
        'BG34_319',
      ],
      () => ({ deathrattle: nothing }),
    ),
    ...golden('BG25_354', (g) => ({ extraDeathrattles: g })),
    BG35_MagicItem_432: {
      allyDeathrattle: (b, self) => {
        for (const minion of b.pick(b.friends(self), 3)) b.gem(minion, 1);
      },
    },
    BG32_MagicItem_862: { allyDeathrattle: (b, self) => buffAll(b, b.friends(self).slice(-1), 2, 2) },
    BG32_MagicItem_862t: { allyDeathrattle: (b, self) => buffAll(b, b.friends(self).slice(-1), 6, 4) },
    BG35_MagicItem_431t: { allyDeathrattle: (b, self) => b.gemBonus(self, 2, 1) },
  },
  enchantments: {
    BG36_MidGameEffect_000t52e: { deathrattle: nothing },
    BG36_MidGameEffect_000t5e2: { deathrattle: nothing },
    BG36_MidGameEffect_000t2e2: {
      deathrattle: (b, carrier) => buffAll(b, b.pick(b.friends(carrier), 1), 0, carrier.maxHealth),
    },
    BG36_MidGameEffect_000te2: {
      deathrattle: (b, carrier) => buffAll(b, b.pick(b.friends(carrier), 1), carrier.attack, 0),
    },
    BG36_MidGameEffect_000t61e: {
      deathrattle: (b, carrier) =>
        void b.summon(carrier, 'BG29_864t', 1, {
          stats: { attack: carrier.attack, health: Math.max(1, carrier.maxHealth) },
        }),
    },
    BG36_MidGameEffect_000t29te: { allyDeathrattle: (b, carrier) => b.buff(carrier, 1, 1) },
    BG36_MidGameEffect_000t29e: { allyDeathrattle: (b, carrier) => b.buff(carrier, 2, 2) },
    BG35_MagicItem_740e2: { deathrattle: (b, carrier) => buffAll(b, b.friends(carrier), 2, 2) },
    ...enchantmentPair('BG32_172e', 'BG32_172_Ge', (g) => ({
      deathrattle: (b, carrier) => void b.summon(carrier, g === 1 ? 'BG_TTN_401' : 'BG_TTN_401_G', 1),
    })),
    ...enchantmentPair('BG30_119e', 'BG30_119_Ge', (g) => ({
      deathrattle: (b, carrier) => void b.summon(carrier, g === 1 ? 'BGS_061' : 'TB_BaconUps_141', 1),
    })),
    ...enchantmentPair('BG27_004e', 'BG27_004_Ge', (g) => ({
      deathrattle: (b, carrier) => void b.summon(carrier, g === 1 ? 'BG27_004t2' : 'BG27_004_Gt2', 1),
    })),
    BG20_HERO_282e2: {
      deathrattle: (b, carrier) => buffAll(b, b.friends(carrier), carrier.attack, carrier.maxHealth),
    },
  },
};
