// The combat effects of Battlegrounds cards, trinkets and enchantments, keyed by card id.
// Cards without an entry fight with their stats and keywords only.
import { makeEffectTables, type EffectTables } from './effects';

export const effectTables: EffectTables = makeEffectTables({}, {});
