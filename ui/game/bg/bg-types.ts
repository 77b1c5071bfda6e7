import type { ParserTime } from '../log/log-clock';
import type { CombatSnapshot, SnapshotMinion } from './combat-snapshot';

export type {
  CombatSnapshot,
  DuoReserves,
  SeenBoard,
  SideName,
  SnapshotDeity,
  SnapshotMinion,
  SnapshotSide,
} from './combat-snapshot';

export type BgPhase = 'over' | 'hero-select' | 'recruit' | 'combat';

/** Message keys under `buffs.`. */
export type BuffKind =
  | 'tavern'
  | 'elementalTavern'
  | 'elemental'
  | 'bloodGem'
  | 'tavernSpell'
  | 'undead'
  | 'beetle'
  | 'volumizer'
  | 'rightmost';

/** Every buff kind, in the order the buffs are listed. */
export const BUFF_KINDS: readonly BuffKind[] = [
  'tavern',
  'elementalTavern',
  'elemental',
  'bloodGem',
  'tavernSpell',
  'undead',
  'beetle',
  'volumizer',
  'rightmost',
];

export interface Buff {
  kind: BuffKind;
  attack: number;
  /** None for a health-only-if-any kind without a health bonus. */
  health: number | null;
}

export interface TavernView {
  tavernTier: number;
  gold: number;
  board: string[];
  hand: string[];
  buffs: Buff[];
}

/** A minion of the user's board as the recruit turn left it. */
export interface BoardMinion {
  cardId: string;
  attack: number;
  health: number;
}

/** An opponent's warband as last met in combat; `turn` is the user's turn then. */
export interface OpponentBoard {
  turn: number;
  minions: SnapshotMinion[];
}

/** The first turn a player reached a tavern tier, and the triples made at that tier. */
export interface TavernStep {
  tier: number;
  turn: number;
  triples: number;
}

export interface Opponent {
  playerId: number;
  /** Hero card ids the player has had. */
  heroes: string[];
  board: OpponentBoard | null;
  taverns: TavernStep[];
}

/** The Battlegrounds view of the game. */
export interface BgState {
  active: boolean;
  duo: boolean;
  vsAi: boolean;
  spectating: boolean;
  phase: BgPhase;
  shopOnScreen: boolean;
  choosing: boolean;
  offeredTrinkets: string[];
  offeredHeroes: string[];
  hero: string | null;
  heroBase: string | null;
  turn: number;
  tavernTier: number;
  gold: number;
  board: string[];
  hand: string[];
  buffs: Buff[];
  shop: string[];
  lobbyTribes: string[];
  placement: number | null;
  combat: CombatSnapshot | null;
  opponents: Opponent[];
}

/** A Battlegrounds game that ended or that the user left. */
export interface FinishedBgGame {
  duo: boolean;
  rated: boolean;
  hero: string;
  placement: number | null;
  board: BoardMinion[];
  turns: number;
  lobbyTribes: string[];
  endTime: ParserTime;
  build: number | null;
  abandoned: boolean;
}
