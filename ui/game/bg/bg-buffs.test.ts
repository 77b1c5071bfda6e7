import { describe, expect, it } from 'vitest';
import type { Buff } from './bg-types';
import { cardScript } from '../fixtures/log-lines';
import { bgTracker, feedScript } from '../fixtures/bg/logs';

/** An enchantment on the user's player entity (2). */
function enchantment(
  id: number,
  cardId: string,
  one: number,
  two = 0,
  extra: Record<string, string | number> = {},
) {
  return cardScript(id, cardId, {
    CONTROLLER: 5,
    CARDTYPE: 'ENCHANTMENT',
    ZONE: 'PLAY',
    ATTACHED: 2,
    TAG_SCRIPT_DATA_NUM_1: one,
    TAG_SCRIPT_DATA_NUM_2: two,
    ...extra,
  });
}

const playerTag = (tag: string, value: number) => `power TAG_CHANGE Entity=Me#1 tag=${tag} value=${value}`;

function buffsAfter(...lines: string[]): Buff[] {
  const tracker = bgTracker('solo-opening', 'hero-choice', 'hero-pick');
  feedScript(tracker, lines.join('\n'));
  return tracker.bg.state().buffs;
}

describe('buffs', () => {
  it.each<[string, string[], Buff[]]>([
    ['nothing without enchantments or counters', [], []],
    [
      'tavern buffs add up',
      [enchantment(70, 'BG_ShopBuff', 1, 2), enchantment(71, 'BG_ShopBuff', 1, 0)],
      [{ kind: 'tavern', attack: 2, health: 2 }],
    ],
    ['a +1/+1 elemental tavern buff is not worth showing', [enchantment(70, 'BG30_MagicItem_544pe', 1)], []],
    [
      'a +2 elemental tavern item counts for both stats',
      [enchantment(70, 'BG30_MagicItem_544pe', 2)],
      [{ kind: 'elementalTavern', attack: 2, health: 2 }],
    ],
    [
      'elemental tavern buffs add up with the item',
      [enchantment(70, 'BG_ShopBuff_Elemental', 1, 0), enchantment(71, 'BG30_MagicItem_544pe', 1)],
      [{ kind: 'elementalTavern', attack: 2, health: 1 }],
    ],
    [
      'a blood gem is +1/+1 before its bonus',
      [playerTag('BACON_BLOODGEMBUFFATKVALUE', 1)],
      [{ kind: 'bloodGem', attack: 2, health: 1 }],
    ],
    [
      'tags by number count where the name is missing',
      [playerTag('1844', 3), playerTag('2827', 2), playerTag('BACON_BLOODGEMBUFFHEALTHVALUE', 1)],
      [{ kind: 'bloodGem', attack: 4, health: 2 }],
    ],
    ['a tavern spell bonus of 1 is not worth showing', [playerTag('TAVERN_SPELL_ATTACK_INCREASE', 1)], []],
    ['a tavern spell bonus of 2 is', [playerTag('3990', 2)], [{ kind: 'tavernSpell', attack: 0, health: 2 }]],
    [
      'undead show health only when they have some',
      [enchantment(70, 'BG25_011pe', 3)],
      [{ kind: 'undead', attack: 3, health: null }],
    ],
    [
      'undead health when there is some',
      [enchantment(70, 'BG25_011pe', 3, 2)],
      [{ kind: 'undead', attack: 3, health: 2 }],
    ],
    [
      'enchantments of another player, on another entity or out of play do not count',
      [
        enchantment(70, 'BG_ShopBuff', 1, 1, { CONTROLLER: 13 }),
        enchantment(71, 'BG_ShopBuff', 1, 1, { ATTACHED: 3 }),
        enchantment(72, 'BG_ShopBuff', 1, 1, { ZONE: 'GRAVEYARD' }),
      ],
      [],
    ],
    [
      'kinds come in a fixed order',
      [
        enchantment(70, 'BG34_854pe', 1, 1),
        playerTag('4468', 2),
        enchantment(71, 'BG31_808pe', 1, 1),
        playerTag('BACON_ELEMENTAL_BUFFHEALTHVALUE', 1),
        enchantment(72, 'BG_ShopBuff', 1, 1),
      ],
      [
        { kind: 'tavern', attack: 1, health: 1 },
        { kind: 'elemental', attack: 0, health: 1 },
        { kind: 'beetle', attack: 1, health: 1 },
        { kind: 'volumizer', attack: 2, health: 0 },
        { kind: 'rightmost', attack: 1, health: 1 },
      ],
    ],
  ])('%s', (_, lines, expected) => {
    expect(buffsAfter(...lines)).toEqual(expected);
  });
});
