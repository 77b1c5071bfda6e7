// Which recorded combats the simulator can play: both boards within the board limit, every card known, and
// no card whose combat effect the effect table lacks. The others are counted by reason and left out.
import { BOARD_LIMIT } from '../battle';
import type { CardLookup, Pools } from '../cards';
import { effectTables } from '../effect-table';
import type { EffectTables } from '../effects';
import { countUnknownEffects } from '../unknown-effects';
import type { CorpusCombat } from './extract';
import { COMBAT_EFFECT_FLAGS } from './log-cards';

export type Unreadable =
  | { reason: 'board over the limit' }
  | { reason: 'fight missing from the log' }
  | { reason: 'card not in the log'; cardId: string }
  | { reason: 'effect not in the table'; cardId: string }
  | { reason: 'effects shown but not modelled'; count: number };

/** Null when the simulator can play the combat, else why not. */
export function unreadable(
  combat: CorpusCombat,
  lookup: CardLookup,
  pools: Pools,
  tables: EffectTables = effectTables,
): Unreadable | null {
  const { me, opponent } = combat.snapshot;
  // Some records keep the boards and the heroes' strike but not the attacks and deaths between them. Their
  // snapshot is taken at a later attack (the hero's), so its boards may hold tokens of deaths the record
  // left out: the missing fight is the reason, whatever the boards hold.
  const fought = me.minions.length === 0 || opponent.minions.length === 0 || combat.attacks.length > 0;
  const [mine, theirs] = combat.end.boards;
  if (!fought || (combat.end.outcome !== 'tie' && mine.length > 0 && theirs.length > 0))
    return { reason: 'fight missing from the log' };
  if (me.minions.length > BOARD_LIMIT || opponent.minions.length > BOARD_LIMIT)
    return { reason: 'board over the limit' };
  // The cards that fought: those on the boards and those the log summoned during the combat.
  const cards = [...me.minions, ...opponent.minions].map((minion) => minion.cardId);
  cards.push(...combat.summons.map((summon) => summon.cardId));
  for (const cardId of cards) {
    const card = lookup.get(cardId);
    if (!card) return { reason: 'card not in the log', cardId };
    if (tables.cards.has(cardId)) continue;
    if (card.mechanics.some((mechanic) => COMBAT_EFFECT_FLAGS.includes(mechanic)))
      return { reason: 'effect not in the table', cardId };
  }
  const count = countUnknownEffects(combat.snapshot, pools, tables);
  return count > 0 ? { reason: 'effects shown but not modelled', count } : null;
}
