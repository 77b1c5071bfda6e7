// Rallies: effects of a minion (or of its enchantments) each time it strikes, before the damage.
import type { Battle } from '../battle';
import type { StrikeContext, StrikeHook } from '../effects';
import type { SimMinion } from '../minion';
import {
  BEETLE,
  buffAll,
  castSpell,
  deityHook,
  enchantmentPair,
  firstWithDeathrattle,
  golden,
  goldenEach,
  nothing,
  ofTribe,
  pair,
  tribeKinds,
  tribeWithSelf,
  triggerDeathrattleTimes,
  type EffectFamily,
  type Golden,
} from './kit';

/** Beast friends of the attacker +3g/+0, and each keeps the rally as an enchantment of its own. */
function packLeader(g: Golden): StrikeHook {
  const enchantment = g === 1 ? 'BG33_840e2' : 'BG33_840_Ge2';
  return (b, _self, { attacker }) => {
    for (const minion of ofTribe(b, b.friends(attacker), 'BEAST')) {
      b.buff(minion, 3 * g, 0);
      b.enchant(minion, enchantment);
    }
  };
}

/** Each tribe met for the first time in a random walk over the board buffs the minion that shows it. */
function tribeParade(b: Battle, self: SimMinion, g: Golden): void {
  const met = new Set<string>();
  for (const minion of b.pick(b.friends(self, true), 7)) {
    const kinds = tribeKinds(b, minion);
    if (!kinds.some((tribe) => !met.has(tribe))) continue;
    b.buff(minion, 15 * g, 15 * g);
    for (const tribe of kinds) met.add(tribe);
  }
}

/** A copy of the attacker strikes the target first; when that kills it, the attacker's own blow is spared. */
function vanguard(b: Battle, self: SimMinion, target: SimMinion, g: Golden): void {
  const stats = { attack: self.attack * g, health: self.health * g };
  const [copy] = b.summon(self, 'BG30_MagicItem_442t', 1, { right: true, stats });
  if (!copy || !target.alive) return;
  b.exchange(copy, target);
  if (!target.alive) self.skipDamage = true;
}

/** Damage equal to the attacker's attack to the target and one (golden: both) of its neighbours. */
function splash(b: Battle, self: SimMinion, target: SimMinion, g: Golden): void {
  const neighbours = b.neighbours(target);
  b.damage(target, self.attack, self);
  for (const minion of g === 1 ? b.pick(neighbours, 1) : neighbours) b.damage(minion, self.attack, self);
}

const beastRally = (g: Golden) => (b: Battle, self: SimMinion, context: StrikeContext) => {
  if (b.hasTribe(context.attacker, 'BEAST')) buffAll(b, tribeWithSelf(b, self, 'BEAST'), 2 * g, g);
};

export const rallies: EffectFamily = {
  cards: {
    ...golden('BG29_888', (g) => ({ rally: (b, self) => b.buff(self, 2 * g, 0) })),
    ...golden('BG34_604', (g) => ({ rally: (b, self, { target }) => b.buff(self, target.attack * g, 0) })),
    ...golden('BG33_318', (g) => ({
      rally: (b, self) => {
        const plain = ofTribe(b, b.friends(self), 'MURLOC').filter((m) => !m.venomous && !m.poisonous);
        for (const minion of b.pick(plain, g)) b.give(minion, 'venomous');
      },
    })),
    ...golden('BG34_140', (g) => ({
      rally: (b, self) => void b.summonFromHand(self, 'MURLOC', g, 'attack'),
      usesHand: true,
    })),
    ...golden('BG36_200', (g) => ({
      rally: (b, self) => void b.summon(self, 'BG36_200t', g, { right: true }),
    })),
    ...golden('BG36_210', (g) => ({
      rally: (b, self) => void b.summon(self, g === 1 ? 'BG36_202' : 'BG36_202_G', 1, { right: true }),
    })),
    ...golden('BG36_207', (g) => ({ rally: (b, self) => buffAll(b, b.friends(self), 4 * g, g) })),
    ...golden('BG36_211', (g) => ({ rally: beastRally(g), allyAttacks: beastRally(g) })),
    ...golden('BG20_104', (g) => ({
      rally: (b, self) => {
        for (const minion of b.friends(self)) b.gem(minion, g);
      },
    })),
    ...golden('BG33_883', (g) => ({ rally: (b, self) => b.gem(self, 4 * g) })),
    ...golden('BG33_886', (g) => ({ rally: (b, self) => b.gem(self, g) })),
    ...golden('BG33_885', (g) => ({ rally: (b, self) => b.gemBonus(self, g, 2 * g) })),
    ...golden('BG25_016', () => ({
      rally: (b, _self, { target }) => {
        b.take(target, 'taunt');
        b.take(target, 'reborn');
      },
    })),
    ...golden('BG27_017', (g) => ({ rally: (b, self, { target }) => splash(b, self, target, g) })),
    ...golden('BG34_320', (g) => ({ rally: (b, self) => tribeParade(b, self, g) })),
    ...golden('BG36_333', (g) => ({ rally: (b, self, { target }) => vanguard(b, self, target, g) })),
    ...golden('BG36_849', () => ({ rally: (b, self) => b.give(self, 'divineShield') })),
    ...golden('BG33_840', (g) => ({ rally: packLeader(g) })),
    ...golden('BG36_241', (g) => ({
      rally: (b, self) => {
        for (let i = 0; i < g; i++) castSpell(b, self);
      },
    })),
    ...pair('BGS_078', 'TB_BaconUps_135', (g) => ({
      rally: (b, self) => triggerDeathrattleTimes(b, firstWithDeathrattle(b, b.friends(self)), g),
    })),
    // The rally halves of cards whose deathrattle sits with the deathrattles.
    ...golden('BG36_209', (g) => {
      const beetles: StrikeHook = (b, self) => b.spawnBuff(self, BEETLE, 4 * g, 4 * g);
      return { rally: beetles, afterAllyAttacks: beetles };
    }),
    ...golden('BGDUO_701', (g) => ({ rally: deityHook(4 * g, 4 * g) })),
    ...goldenEach(
      ['BG33_822', 'BG36_204', 'BG36_242', 'BG33_924', 'BG36_331', 'BG20_101', 'BG34_925', 'BG34_319'],
      () => ({ rally: nothing }),
    ),
  },
  enchantments: {
    BG36_MidGameEffect_000t3e2: { rally: nothing },
    BG36_MidGameEffect_000t80e: { rally: nothing },
    BG36_MidGameEffect_000t66e: { rally: nothing },
    ...enchantmentPair('BG33_807e', 'BG33_807_Ge', (g) => ({
      rally: (b, _carrier, { attacker }) => buffAll(b, b.friends(attacker), 5 * g, 0),
    })),
    ...enchantmentPair('BG33_840e2', 'BG33_840_Ge2', (g) => ({ rally: packLeader(g) })),
  },
};
