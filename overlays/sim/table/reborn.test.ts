import { expect } from 'vitest';
import { describeFamily, forBoth, m, trinket, type EffectCase } from './cases';
import { reborn } from './reborn';

const cases: EffectCase[] = [
  ...forBoth('BG36_514', (card, g) => ({
    name: 'gains a shield and stats when an ally returns',
    me: [m('UNDEAD', 1, 1, { reborn: true }), m(card, 1, 1)],
    act: (t) => t.kill(0),
    board: ['UNDEAD 2/1', `${card} ${1 + 8 * g}/${1 + 8 * g} shield`],
  })),
  ...forBoth('BG36_515', (card, g) => ({
    name: "gives the rightmost Undead the returned ally's attack",
    me: [m('UNDEAD', 3, 3, { reborn: true }), m('UNDEAD', 1, 1), m(card, 1, 1)],
    act: (t) => t.kill(0),
    board: ['UNDEAD 2/1', `UNDEAD ${1 + 2 * g}/${1 + 2 * g}`, `${card} 1/1`],
  })),
  trinket('BG35_MagicItem_731', {
    name: 'gives reborn back to a returned Undead, three times',
    me: [m('UNDEAD', 1, 1, { reborn: true })],
    act: (t) => {
      for (let i = 0; i < 4; i++) t.kill(0);
      expect(t.board()).toEqual(['UNDEAD 2/1']);
      t.kill(0);
    },
    board: [],
  }),
  trinket('BG36_MagicItem_205', {
    name: 'buffs every friend when an ally returns',
    me: [m('UNDEAD', 1, 1, { reborn: true }), m('PLAIN', 1, 1)],
    act: (t) => t.kill(0),
    board: ['UNDEAD 4/3', 'PLAIN 3/3'],
  }),
];

describeFamily('reborn hooks', reborn, { 'an ally returns': cases });
