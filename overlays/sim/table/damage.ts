// Effects of damage: an ally dealt damage or took it. The simulator runs these hooks only when some card in
// the combat has one.
import type { MinionHook } from '../effects';
import { buffAll, golden, type EffectFamily } from './kit';

/** Another friend than the one hurt gets the bonus. */
function shareThePain(attack: number, health: number): MinionHook {
  return (b, self, hurt) =>
    buffAll(
      b,
      b.pick(
        b.friends(self).filter((minion) => minion !== hurt),
        1,
      ),
      attack,
      health,
    );
}

export const damage: EffectFamily = {
  cards: {
    ...golden('BG33_155', (g) => ({
      allyDealtDamage: (b, self, dealer) => {
        if (b.hasTribe(dealer, 'DEMON')) b.buff(self, 2 * g, 2 * g);
      },
    })),
    BG30_MagicItem_427: { allyDamaged: shareThePain(3, 1) },
    BG30_MagicItem_427t: { allyDamaged: shareThePain(6, 2) },
  },
  enchantments: {},
};
