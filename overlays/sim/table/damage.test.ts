import { describeFamily, forBoth, m, trinket, type EffectCase } from './cases';
import { damage } from './damage';

const cases: EffectCase[] = [
  ...forBoth('BG33_155', (card, g) => ({
    name: 'grows when a Demon ally deals damage, not when another does',
    me: [m('DEMON', 1, 9), m('PLAIN', 1, 9), m(card, 1, 9)],
    act: (t) => {
      t.strike(0);
      t.strike(1);
    },
    board: ['DEMON 1/9', 'PLAIN 1/9', `${card} ${1 + 2 * g}/${9 + 2 * g}`],
  })),
  ...(
    [
      ['BG30_MagicItem_427', 4, 10],
      ['BG30_MagicItem_427t', 7, 11],
    ] as const
  ).map(([id, attack, health]) =>
    trinket(id, {
      name: 'buffs another friend when an ally is hurt',
      me: [m('PLAIN', 1, 9), m('BEAST', 1, 9), m('BEAST', 1, 9)],
      opponent: [m('ATTACKER', 1, 50)],
      act: (t) => t.hit(0, 2),
      boardAnyOrder: ['PLAIN 1/7', `BEAST ${attack}/${health}`, 'BEAST 1/9'],
    }),
  ),
];

describeFamily('damage hooks', damage, { 'ally dealt or took damage': cases });
