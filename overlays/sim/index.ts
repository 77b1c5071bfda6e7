// The combat simulator: odds of a Battlegrounds combat from its snapshot.
export { simulateCombats, type CombatOdds, type SimulateOptions } from './simulate';
export { countUnknownEffects } from './unknown-effects';
export { buildCardLookup, buildPools, type CardLookup, type PackCard, type Pools } from './cards';
export type { CombatSnapshot, SnapshotMinion, SnapshotSide } from '../../ui/game/bg/combat-snapshot';
