// Both warbands at the first attack of a combat, as the Battlegrounds tracker takes them and the combat
// simulator reads them: plain data, never changed by the simulator.

export type SideName = 'me' | 'opponent';

export interface SnapshotMinion {
  cardId: string;
  attack: number;
  health: number;
  tier: number;
  taunt?: boolean;
  divineShield?: boolean;
  reborn?: boolean;
  venomous?: boolean;
  poisonous?: boolean;
  windfury?: boolean;
  stealth?: boolean;
  deathrattle?: boolean;
  rally?: boolean;
  avenge?: boolean;
  frozen?: boolean;
  script?: readonly number[];
  enchantments?: readonly string[];
  gems?: { attack: number; health: number };
  /** Only on minions that died before the first attack: the card id of the effect that killed it. */
  diedBy?: string;
}

export interface SnapshotDeity {
  dbfId: number;
  remaining: number;
  attack: number;
  health: number;
}

export interface SnapshotSide {
  minions: readonly SnapshotMinion[];
  hand?: readonly SnapshotMinion[];
  diedAtStart?: readonly SnapshotMinion[];
  tavernTier: number;
  /** Hero health plus armour. */
  health: number;
  counters?: Readonly<Record<string, number>>;
  deity?: SnapshotDeity | null;
  trinkets?: readonly string[];
}

/** A Duos teammate's board as last seen, with the turn it was seen at. */
export interface SeenBoard {
  side: SnapshotSide;
  turn: number;
}

export interface DuoReserves {
  me: SeenBoard | null;
  opponent: SeenBoard | null;
  unseen: readonly SideName[];
}

export interface CombatSnapshot {
  turn: number;
  playersAlive: number;
  first?: SideName | null;
  me: SnapshotSide;
  opponent: SnapshotSide;
  duo?: DuoReserves | null;
}
