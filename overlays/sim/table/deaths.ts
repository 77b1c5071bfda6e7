// Effects of deaths: allies that react to a death, avenge countdowns, an emptied board, knights that count
// their fallen, and a deity that shares out its stats when it awakens.
import type { Battle } from '../battle';
import type { SimMinion } from '../minion';
import { BEETLE, buffAll, golden, nothing, ofTribe, type EffectFamily, type Golden } from './kit';

const KNIGHT = 'BG25_008';

function fallenKnights(b: Battle, self: SimMinion): number {
  const side = b.sideOf(self);
  return b.deaths(side, KNIGHT) + b.deaths(side, KNIGHT + '_G');
}

/** A knight grows with every knight that fell; its charges are the deaths it has already counted. */
function knight(g: Golden) {
  const grow = (b: Battle, self: SimMinion, r: number): void => b.buff(self, 4 * g * r, 2 * g * r);
  return {
    spawned: (b: Battle, self: SimMinion) => {
      self.charges = fallenKnights(b, self);
      grow(b, self, b.counter(self, 'knightsDead') + self.charges);
    },
    allyDied: (b: Battle, self: SimMinion) => {
      const r = fallenKnights(b, self) - self.charges;
      if (r <= 0) return;
      self.charges += r;
      grow(b, self, r);
    },
  };
}

/** Adds n to a stat shared out among minions: each gets the whole share, a random few one more. */
function shareOut(b: Battle, minions: readonly SimMinion[], total: number, stat: 'attack' | 'health'): void {
  if (minions.length === 0 || total <= 0) return;
  const share = Math.floor(total / minions.length);
  const lucky = new Set(b.pick(minions, total % minions.length));
  for (const minion of minions) {
    const n = share + (lucky.has(minion) ? 1 : 0);
    if (stat === 'attack') b.buff(minion, n, 0);
    else b.buff(minion, 0, n);
  }
}

export const deaths: EffectFamily = {
  cards: {
    ...golden(KNIGHT, knight),
    ...golden('BG25_013', (g) => ({ allyDied: (b, self) => b.buff(self, g, 0) })),
    ...golden('BG34_403', (g) => ({
      avenge: {
        count: 5,
        run: (b, self) =>
          void b.summon(self, g === 1 ? KNIGHT : KNIGHT + '_G', 1, { right: true, attackNow: true }),
      },
    })),
    ...golden('BG34_405', () => ({
      avenge: { count: 3, run: (b, self) => b.give(self, 'divineShield') },
      tauntWithShield: true,
    })),
    ...golden('BG32_324', () => ({ avenge: { count: 99, run: nothing } })),
    ...golden('BG36_848', () => ({ avenge: { count: 99, run: nothing } })),
    ...golden('BGFYM_000', (g) => ({
      afterAwaken: (b, self) => {
        const friends = b.friends(self);
        shareOut(b, friends, self.attack * g, 'attack');
        shareOut(b, friends, self.health * g, 'health');
      },
    })),
    // Trinkets.
    BG32_MagicItem_860: {
      avenge: { count: 5, run: (b, self) => void b.summon(self, BEETLE, 1, { keywords: ['taunt'] }) },
    },
    BG32_MagicItem_860t: {
      avenge: { count: 7, run: (b, self) => void b.summon(self, BEETLE, 2, { keywords: ['taunt'] }) },
    },
    BG32_MagicItem_864: { avenge: { count: 2, run: (b, self) => buffAll(b, b.friends(self), 1, 1) } },
    BG32_MagicItem_864t: { avenge: { count: 2, run: (b, self) => buffAll(b, b.friends(self), 4, 4) } },
    BG35_MagicItem_849: {
      avenge: {
        count: 3,
        run: (b, self) => {
          const friends = b.friends(self);
          const rightmost = friends[friends.length - 1];
          if (!rightmost) return;
          const dragons = ofTribe(b, friends, 'DRAGON').filter((minion) => minion !== rightmost);
          buffAll(b, b.pick(dragons, 1), rightmost.attack, 0);
        },
      },
    },
    BG36_MagicItem_216: {
      allyDied: (b, self, dead) => {
        if (b.hasTribe(dead, 'UNDEAD')) b.spawnBuff(self, KNIGHT, 4, 2);
      },
    },
    BG30_MagicItem_864: {
      avenge: {
        count: 3,
        run: (b, self) => {
          const friends = b.friends(self);
          buffAll(b, friends, 4, 5);
          for (const minion of friends) b.damage(minion, 1, self);
        },
      },
    },
    BG32_MagicItem_907: {
      charges: 1,
      boardEmpty: (b, self) => {
        const demon = self.charges > 0 ? b.deadMinions(b.sideOf(self), 'DEMON')[0] : undefined;
        if (!demon) return;
        self.charges--;
        b.summonAgain(self, [demon]);
      },
    },
    BG36_MagicItem_450: {
      allyDied: (b, self, dead) => {
        if (dead.cardId.startsWith('BG36_205')) buffAll(b, ofTribe(b, b.friends(self), 'BEAST'), 4, 4);
      },
    },
    BG32_MagicItem_415: {
      avenge: {
        count: 2,
        run: (b, self) => {
          const criers = b.friends(self).filter((minion) => b.hasBattlecry(minion));
          for (const minion of b.pick(criers, 1)) b.triggerBattlecry(minion);
        },
      },
    },
    // A Quilboar that fed on blood gems leaves what they gave it behind as a token.
    BG30_MagicItem_442: {
      allyDied: (b, _self, dead) => {
        const { attack, health } = dead.gems;
        if (!b.hasTribe(dead, 'QUILBOAR') || (attack === 0 && health === 0)) return;
        b.summon(dead, 'BG30_MagicItem_442t', 1, { stats: { attack, health: Math.max(1, health) } });
      },
    },
    BG35_MagicItem_732: {
      boardEmpty: (b, self) => void b.summonAgain(self, b.takeDiedAtStart(b.sideOf(self))),
    },
    BG32_MagicItem_960: {
      charges: 1,
      usesHand: true,
      allyDied: (b, self) => {
        if (self.charges <= 0 || !b.hasRoom(b.sideOf(self))) return;
        if (b.summonFromHand(self, null, 1, 'health').length > 0) self.charges--;
      },
    },
    BG35_MagicItem_430: {
      allyDied: (b, self, dead) => {
        if (!dead.taunt) return;
        for (const minion of b.friends(self)) if (minion.cardId.startsWith('BG24_707')) b.gem(minion, 1);
      },
    },
    BG30_MagicItem_410: { avenge: { count: 3, run: (b, self) => b.gemBonus(self, 0, 1) } },
  },
  enchantments: {},
};
