import { expect } from 'vitest';
import { auras } from './auras';
import { describeFamily, forBoth, m, trinket, type EffectCase } from './cases';

const cases: EffectCase[] = [
  ...forBoth('BG35_814', (card) => ({
    name: 'below 6 attack, gains a divine shield once a buff brings it to 6',
    me: [m(card, 5, 5)],
    act: (t) => {
      const self = t.at(0);
      t.battle.buff(self, 1, 0);
      expect(t.board()).toEqual([`${card} 6/5 shield`]);
      t.battle.take(self, 'divineShield');
      t.battle.buff(self, 1, 0);
    },
    board: [`${card} 7/5`],
  })),
  ...forBoth('BG35_814', (card) => ({
    name: 'starting at 6 attack, gains no shield from buffs',
    me: [m(card, 6, 5)],
    act: (t) => t.battle.buff(t.at(0), 1, 0),
    board: [`${card} 7/5`],
  })),
  trinket('BG35_MagicItem_701', {
    name: 'Beasts summoned on the side get +1/+1',
    me: [m('BEAST', 1, 1)],
    act: (t) => ['BG28_603t', 'PLAIN'].forEach((id) => t.summon(id)),
    board: ['BEAST 1/1', 'BG28_603t 2/2', 'PLAIN 1/1'],
  }),
];

describeFamily('auras', auras, { 'standing bonuses': cases });
