// How many effects on the boards the simulator cannot model, so that the odds can be marked approximate.
import type { Pools } from './cards';
import { effectTables } from './effect-table';
import type { EffectTables } from './effects';
import type { CombatSnapshot, SnapshotMinion, SnapshotSide } from '../../ui/game/bg/combat-snapshot';

export function countUnknownEffects(
  snapshot: CombatSnapshot,
  pools: Pools,
  tables: EffectTables = effectTables,
): number {
  const mine = [snapshot.me, snapshot.duo?.me?.side];
  const theirs = [snapshot.opponent, snapshot.duo?.opponent?.side];
  let count = 0;
  for (const side of mine) if (side) count += unknownOnSide(side, false, pools, tables);
  for (const side of theirs) if (side) count += unknownOnSide(side, true, pools, tables);
  return count;
}

/** The opponent's hand is never known, so effects that draw on it count as unknown there. */
function unknownOnSide(side: SnapshotSide, handUnknown: boolean, pools: Pools, tables: EffectTables): number {
  let count = 0;
  for (const minion of side.minions) if (isUnknown(minion, handUnknown, tables)) count++;
  if (side.deity && !pools.byDbf.has(side.deity.dbfId)) count++;
  if (handUnknown) {
    for (const trinket of side.trinkets ?? []) if (tables.cards.get(trinket)?.usesHand) count++;
  }
  return count;
}

function isUnknown(minion: SnapshotMinion, handUnknown: boolean, tables: EffectTables): boolean {
  const entry = tables.cards.get(minion.cardId);
  const enchantments = (minion.enchantments ?? []).map((id) => tables.enchantments.get(id));
  const knownDeathrattle = entry?.deathrattle !== undefined || enchantments.some((e) => e?.deathrattle);
  const knownRally = entry?.rally !== undefined || enchantments.some((e) => e?.rally);
  if (minion.deathrattle && !knownDeathrattle) return true;
  if (minion.rally && !knownRally) return true;
  if (minion.avenge && entry?.avenge === undefined) return true;
  return handUnknown && entry?.usesHand === true;
}
