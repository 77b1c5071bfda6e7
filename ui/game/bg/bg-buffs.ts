import type { Buff, BuffKind } from './bg-types';
import { tagEitherNum, tagNum, type Entity } from '../model/entity';
import type { GameModel } from '../model/game-model';

// The lasting buffs of the user's game: enchantments attached to the player and counters on it.

type Bonus = readonly [attack: number, health: number];

interface BuffRule {
  kind: BuffKind;
  /** Shown when the attack or health bonus exceeds it. */
  threshold: number;
  /** What the thing gives before any bonus. */
  base: number;
  /** Health is shown only when there is a health bonus. */
  healthOnlyIfAny?: boolean;
  /** Enchantment card id -> its bonus. */
  enchantments?: ReadonlyMap<string, (e: Entity) => Bonus>;
  /** Attack and health tags on the player, each by name and by number. */
  tags?: readonly [attack: readonly [string, number], health: readonly [string, number]];
}

const SCRIPTED = (e: Entity): Bonus => [
  tagNum(e, 'TAG_SCRIPT_DATA_NUM_1'),
  tagNum(e, 'TAG_SCRIPT_DATA_NUM_2'),
];
const BOTH_FROM_FIRST = (e: Entity): Bonus => [
  tagNum(e, 'TAG_SCRIPT_DATA_NUM_1'),
  tagNum(e, 'TAG_SCRIPT_DATA_NUM_1'),
];

const RULES: readonly BuffRule[] = [
  { kind: 'tavern', threshold: 0, base: 0, enchantments: new Map(Object.entries({ BG_ShopBuff: SCRIPTED })) },
  {
    kind: 'elementalTavern',
    threshold: 1,
    base: 0,
    enchantments: new Map(
      Object.entries({ BG_ShopBuff_Elemental: SCRIPTED, BG30_MagicItem_544pe: BOTH_FROM_FIRST }),
    ),
  },
  {
    kind: 'elemental',
    threshold: 0,
    base: 0,
    tags: [
      ['BACON_ELEMENTAL_BUFFATKVALUE', 4002],
      ['BACON_ELEMENTAL_BUFFHEALTHVALUE', 4001],
    ],
  },
  {
    kind: 'bloodGem',
    threshold: 0,
    // a blood gem is +1/+1 before bonuses
    base: 1,
    tags: [
      ['BACON_BLOODGEMBUFFATKVALUE', 1844],
      ['BACON_BLOODGEMBUFFHEALTHVALUE', 2827],
    ],
  },
  {
    kind: 'tavernSpell',
    threshold: 1,
    base: 0,
    tags: [
      ['TAVERN_SPELL_ATTACK_INCREASE', 3989],
      ['TAVERN_SPELL_HEALTH_INCREASE', 3990],
    ],
  },
  {
    kind: 'undead',
    threshold: 0,
    base: 0,
    healthOnlyIfAny: true,
    enchantments: new Map(Object.entries({ BG25_011pe: SCRIPTED })),
  },
  { kind: 'beetle', threshold: 0, base: 0, enchantments: new Map(Object.entries({ BG31_808pe: SCRIPTED })) },
  {
    kind: 'volumizer',
    threshold: 0,
    base: 0,
    tags: [
      ['BACON_VOLUMIZER_ATTACK_BUFF', 4468],
      ['BACON_VOLUMIZER_HEALTH_BUFF', 4469],
    ],
  },
  {
    kind: 'rightmost',
    threshold: 0,
    base: 0,
    enchantments: new Map(Object.entries({ BG34_854pe: SCRIPTED })),
  },
];

/** The buffs of the user's player entity `player` worth showing, in a fixed order of kinds. */
export function buffs(match: GameModel, player: Entity | undefined): Buff[] {
  if (!player) return [];
  const playerId = match.playerIdOf(player);
  const enchantments: Entity[] = [];
  for (const e of match.entities.values()) {
    if (
      e.tags.get('ZONE') === 'PLAY' &&
      tagNum(e, 'ATTACHED') === player.id &&
      tagNum(e, 'CONTROLLER') === playerId
    )
      enchantments.push(e);
  }

  const shown: Buff[] = [];
  for (const rule of RULES) {
    let attack = 0;
    let health = 0;
    if (rule.tags) {
      const [[attackName, attackNumber], [healthName, healthNumber]] = rule.tags;
      attack += tagEitherNum(player, attackName, attackNumber);
      health += tagEitherNum(player, healthName, healthNumber);
    }
    if (rule.enchantments) {
      for (const e of enchantments) {
        const bonus = rule.enchantments.get(e.cardId)?.(e);
        if (!bonus) continue;
        attack += bonus[0];
        health += bonus[1];
      }
    }
    if (attack <= rule.threshold && health <= rule.threshold) continue;
    shown.push({
      kind: rule.kind,
      attack: rule.base + attack,
      health: rule.healthOnlyIfAny && health === 0 ? null : rule.base + health,
    });
  }
  return shown;
}
