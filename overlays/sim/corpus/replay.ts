// A guided replay: the simulator plays a recorded combat with its targets (and random summons) forced to
// the ones the log shows, and tells the first moment it departs from the log, or that it followed it to
// the end.
import { type CombatGuide, type Battle } from '../battle';
import type { CardLookup, Pools } from '../cards';
import { effectTables } from '../effect-table';
import type { EffectTables } from '../effects';
import { playCombat, type CombatResult } from '../fight';
import type { SimMinion } from '../minion';
import { seededRandom } from '../random';
import { createBattle } from '../setup';
import type { CorpusCombat, LoggedAttack, LoggedBoards, LoggedMinion } from './extract';

export type DepartureKind =
  /** Another minion attacks than the log's. */
  | 'attacker'
  /** The log's target is not one the rules allow. */
  | 'target'
  /** Before an attack the boards differ (minions, places, stats or shields). */
  | 'board'
  /** The simulator attacks after the log's combat was over. */
  | 'extra attack'
  /** The simulator stops before the log's attacks are done. */
  | 'ended early'
  /** Outcome or survivors differ at the end. */
  | 'end';

export interface Departure {
  kind: DepartureKind;
  /** The logged attack it departs at (its index), or the number of attacks when at the end. */
  attack: number;
  /** Line of that attack in the log, or of the combat's end. */
  line: number;
  detail: string;
}

export interface ReplayResult {
  /** Null when the simulator followed the log to its end. */
  departure: Departure | null;
  /** Strikes the simulator made that matched the log. */
  followed: number;
  /** Plays made beyond the first, trying other random choices where the boards parted from the log. */
  retries: number;
  /** The damage to the losing hero: as logged and as simulated (these may differ by the game's rules of the time). */
  damage: { logged: number | null; simulated: number };
}

class Departed extends Error {
  constructor(readonly departure: Departure) {
    super(departure.detail);
  }
}

const describe = (m: { cardId: string; attack: number; health: number; divineShield: boolean }): string =>
  `${m.cardId} ${m.attack}/${m.health}${m.divineShield ? ' shield' : ''}`;

/** A random choice the simulator made: n options, the k-th taken. */
interface Draw {
  n: number;
  k: number;
}

/**
 * Follows the log strike by strike; the simulator's minions are matched to the log's entities by place.
 * Targets come from the log; other random choices are taken from `forced`, then the first option.
 */
class LogGuide implements CombatGuide {
  next = 0;
  readonly draws: Draw[] = [];
  /** Draws made when the boards before each logged attack (and at the end) were found alike. */
  readonly drawsAtCheck: number[] = [];
  private readonly ids = new Map<SimMinion, number>();

  constructor(
    private readonly combat: CorpusCombat,
    battle: Battle,
    private readonly forced: readonly number[],
  ) {
    for (let s = 0; s < 2; s++) {
      battle.sides[s]!.board.forEach((minion, i) => this.ids.set(minion, combat.ids[s]![i]!));
    }
  }

  target(battle: Battle, attacker: SimMinion, candidates: readonly SimMinion[]): SimMinion {
    const index = this.next;
    const logged = this.combat.attacks[index];
    if (!logged) this.depart('extra attack', `${describe(attacker)} attacks after the logged combat`);
    this.compareBoards(battle, logged.before, index, logged.line);
    const attackerId = this.ids.get(attacker);
    if (attackerId !== logged.attacker) {
      const expected = this.loggedMinion(logged, logged.attacker);
      this.depart(
        'attacker',
        `the log's attacker is ${expected ? describe(expected) : logged.attacker}, the simulator's ${describe(attacker)}`,
        logged,
      );
    }
    const target = candidates.find((minion) => this.ids.get(minion) === logged.defender);
    if (!target) {
      const expected = this.loggedMinion(logged, logged.defender);
      this.depart(
        'target',
        `the log's target ${expected ? describe(expected) : logged.defender} is not among ${candidates.map(describe).join(', ')}`,
        logged,
      );
    }
    this.next++;
    return target;
  }

  draw(n: number): number {
    const i = this.draws.length;
    const k = i < this.forced.length ? Math.min(this.forced[i]!, n - 1) : 0;
    this.draws.push({ n, k });
    return k;
  }

  /** The boards at the end of the replayed combat against the logged survivors. */
  compareEnd(battle: Battle, result: CombatResult): void {
    const end = this.combat.end;
    const attacks = this.combat.attacks.length;
    if (this.next < attacks) {
      const logged = this.combat.attacks[this.next]!;
      this.depart(
        'ended early',
        `the simulator's combat ended (${result.outcome}) before the logged attack`,
        logged,
      );
    }
    this.compareBoards(battle, end.boards, attacks, end.line);
    if (result.outcome !== end.outcome)
      this.depart('end', `the log's outcome is ${end.outcome}, the simulator's ${result.outcome}`);
  }

  private compareBoards(battle: Battle, boards: LoggedBoards, attack: number, line: number): void {
    for (let s = 0; s < 2; s++) {
      const board = battle.sides[s]!.board.filter((minion) => minion.alive);
      const logged = boards[s]!;
      const differs = (): never =>
        this.fail({
          kind: attack === this.combat.attacks.length ? 'end' : 'board',
          attack,
          line,
          detail: `${s === 0 ? 'user' : 'opponent'} board: log [${logged.map(describe).join(', ')}], simulator [${board.map(describe).join(', ')}]`,
        });
      if (board.length !== logged.length) differs();
      for (let i = 0; i < board.length; i++) {
        const minion = board[i]!;
        const seen = logged[i]!;
        const id = this.ids.get(minion);
        if (id !== undefined && id !== seen.id) differs();
        if (
          minion.cardId !== seen.cardId ||
          minion.attack !== seen.attack ||
          minion.health !== seen.health ||
          minion.divineShield !== seen.divineShield
        )
          differs();
        if (id === undefined) this.ids.set(minion, seen.id);
      }
    }
    this.drawsAtCheck[attack] = this.draws.length;
  }

  private loggedMinion(attack: LoggedAttack, id: number): LoggedMinion | undefined {
    return [...attack.before[0], ...attack.before[1]].find((minion) => minion.id === id);
  }

  private depart(kind: DepartureKind, detail: string, at?: LoggedAttack): never {
    const end = this.combat.end;
    return this.fail({
      kind,
      attack: at ? this.combat.attacks.indexOf(at) : this.combat.attacks.length,
      line: at?.line ?? end.line,
      detail,
    });
  }

  private fail(departure: Departure): never {
    throw new Departed(departure);
  }
}

export interface ReplaySources {
  lookup: CardLookup;
  pools: Pools;
  tables?: EffectTables;
}

/** Departures that other random choices (order of deaths, random buffs or targets of effects) may mend. */
const BY_CHANCE: ReadonlySet<DepartureKind> = new Set(['board', 'end', 'ended early', 'extra attack']);

/** Combinations of the choices between two logged attacks tried before a departure is taken as real. */
export const MAX_TRIES = 512;

interface Run {
  result: ReplayResult;
  guide: LogGuide;
}

function playGuided(combat: CorpusCombat, sources: ReplaySources, forced: readonly number[]): Run {
  const snapshot = combat.snapshot;
  const battle = createBattle(
    snapshot,
    sources.lookup,
    sources.pools,
    sources.tables ?? effectTables,
    seededRandom(1),
  );
  const guide = new LogGuide(combat, battle, forced);
  battle.guide = guide;
  const first = snapshot.first === 'me' ? 0 : snapshot.first === 'opponent' ? 1 : null;
  const rules = { turn: snapshot.turn, playersAlive: snapshot.playersAlive, duo: false };
  const outcome: CombatResult = { outcome: 'tie', damage: 0 };
  let departure: Departure | null = null;
  try {
    playCombat(battle, first, rules, outcome);
    guide.compareEnd(battle, outcome);
  } catch (error) {
    if (!(error instanceof Departed)) throw error;
    departure = error.departure;
  }
  const result = {
    departure,
    followed: departure ? departure.attack : guide.next,
    retries: 0,
    damage: { logged: combat.end.damage, simulated: outcome.damage },
  };
  return { result, guide };
}

/** The choices of `draws` from `from` on, as the next combination in counting order; null after the last. */
function nextCombination(draws: readonly Draw[], from: number): number[] | null {
  const ks = draws.map((draw) => draw.k);
  for (let i = ks.length - 1; i >= from; i--) {
    if (ks[i]! + 1 < draws[i]!.n) {
      ks[i]! += 1;
      return ks.slice(0, i + 1);
    }
    ks[i] = 0;
  }
  return null;
}

/**
 * Plays a recorded combat guided by its log. Targets of attacks are the log's; where the boards part from
 * the log, the other random choices made since the last attack that matched are tried in turn (up to
 * MAX_TRIES), since the log shows their results, not the choices. A departure that no choice mends stays.
 */
export function replayCombat(combat: CorpusCombat, sources: ReplaySources): ReplayResult {
  let run = playGuided(combat, sources, []);
  let retries = 0;
  for (;;) {
    const departure = run.result.departure;
    if (!departure || !BY_CHANCE.has(departure.kind)) return { ...run.result, retries };
    // the choices made after the boards last matched the log
    const from = departure.attack === 0 ? 0 : (run.guide.drawsAtCheck[departure.attack - 1] ?? 0);
    let mended: Run | null = null;
    let forced = nextCombination(run.guide.draws, from);
    for (let tries = 0; forced && tries < MAX_TRIES; tries++) {
      const trial = playGuided(combat, sources, forced);
      retries++;
      const reached = trial.result.departure?.attack ?? Infinity;
      if (reached > departure.attack) {
        mended = trial;
        break;
      }
      forced = nextCombination(trial.guide.draws, from);
    }
    if (!mended) return { ...run.result, retries };
    run = mended;
  }
}
