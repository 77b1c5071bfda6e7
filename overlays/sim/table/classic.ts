// Minions of the first seasons of Battlegrounds (2019-2022), from the recorded games the simulator is
// checked against. Their golden versions have ids of another series and are listed where the games show them.
import type { Battle } from '../battle';
import type { EffectEntry } from '../effects';
import type { SimMinion } from '../minion';
import { buffAll, each, pair, type CardEntries, type EffectFamily, type Golden } from './kit';

const summons = (token: string, n: (self: SimMinion) => number): EffectEntry => ({
  deathrattle: (b, self) => void b.summon(self, token, n(self)),
});

/** A divine shield for g random friends that lack one. */
const shieldFriends = (g: Golden): EffectEntry => ({
  deathrattle: (b: Battle, self: SimMinion) => {
    for (const friend of b.pick(
      b.friends(self).filter((minion) => !minion.divineShield),
      g,
    ))
      b.give(friend, 'divineShield');
  },
});

const spawnOfNzoth = (g: Golden): EffectEntry => ({
  deathrattle: (b, self) => buffAll(b, b.friends(self), g, g),
});

const hyena = (g: Golden): EffectEntry => ({
  allyDied: (b, self, dead) => {
    if (b.hasTribe(dead, 'BEAST')) b.buff(self, 2 * g, g);
  },
});

/** 4 damage to a random enemy minion, g times. */
const kaboom = (g: Golden): EffectEntry => ({
  deathrattle: (b, self) => {
    for (let i = 0; i < g; i++) for (const enemy of b.pick(b.enemies(self), 1)) b.damage(enemy, 4, self);
  },
});

const cards: CardEntries = {
  // Triggers of the tavern only: no combat effect.
  ...each(['BGS_004', 'BGS_027', 'AT_121'], {}),
  ...pair('BOT_606', 'TB_BaconUps_028', kaboom),
  // After a friendly Demon dies, 3 damage to a random enemy minion.
  BGS_002: {
    allyDied: (b, self, dead) => {
      if (!b.hasTribe(dead, 'DEMON')) return;
      for (const enemy of b.pick(b.enemies(self), 1)) b.damage(enemy, 3, self);
    },
  },
  // Its attack goes to a random friend.
  YOD_026: {
    deathrattle: (b, self) => {
      for (const friend of b.pick(b.friends(self), 1)) b.buff(friend, self.attack, 0);
    },
  },
  GVG_062: {
    allySummoned: (b, self, summoned) => {
      if (b.hasTribe(summoned, 'MECHANICAL')) b.give(self, 'divineShield');
    },
  },
  GIL_655: { afterAllyAttacks: (b, self) => b.buff(self, 1, 0) },
  BOT_445: summons('BOT_445t', () => 1),
  EX1_556: summons('skele21', () => 1),
  KAR_005: summons('KAR_005a', () => 1),
  OG_216: summons('OG_216a', () => 2),
  // As many rats as its attack when it died.
  CFM_316: summons('CFM_316t', (self) => self.attack),
  ...pair('OG_221', 'TB_BaconUps_014', shieldFriends),
  BG_OG_221: shieldFriends(1),
  ...pair('OG_256', 'TB_BaconUps_025', spawnOfNzoth),
  BG_OG_256: spawnOfNzoth(1),
  ...pair('EX1_531', 'TB_BaconUps_043', hyena),
  EX1_509: {
    allySummoned: (b, self, summoned) => {
      if (b.hasTribe(summoned, 'MURLOC')) b.buff(self, 1, 0);
    },
  },
};

export const classic: EffectFamily = {
  cards,
  // A Replicating Menace magnetised onto a Mech: its deathrattle's three Microbots.
  enchantments: { BOT_312e: { deathrattle: (b, self) => void b.summon(self, 'BOT_312t', 3) } },
};
