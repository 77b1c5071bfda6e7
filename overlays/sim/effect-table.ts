// The combat effects of Battlegrounds cards, trinkets and enchantments, keyed by card id, gathered from
// their hook families in table/. Cards without an entry fight with their stats and keywords only.
import type { EffectTables } from './effects';
import { attacks } from './table/attacks';
import { auras } from './table/auras';
import { battlecries } from './table/battlecries';
import { classic } from './table/classic';
import { damage } from './table/damage';
import { deathrattles } from './table/deathrattles';
import { deaths } from './table/deaths';
import { mergeFamilies, type EffectFamily } from './table/kit';
import { rallies } from './table/rallies';
import { reborn } from './table/reborn';
import { summons } from './table/summons';

export const effectFamilies: readonly EffectFamily[] = [
  deathrattles,
  rallies,
  attacks,
  damage,
  summons,
  deaths,
  reborn,
  battlecries,
  auras,
  classic,
];

export const effectTables: EffectTables = mergeFamilies(effectFamilies);
