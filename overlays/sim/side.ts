// One side of a simulated combat: its board, hand, counters and the state its effects keep.
import { tribesInclude } from './cards';
import type { SimMinion } from './minion';

/** A summon rule: minions summoned on the side that match get the bonus. */
export interface SpawnRule {
  /** A tribe name, or null when the rule matches by card-id prefix. */
  tribe: string | null;
  prefix: string;
  attack: number;
  health: number;
}

export interface SimDeity {
  cardId: string;
  remaining: number;
  attack: number;
  health: number;
  awake: boolean;
  /** The awakened deity on the board. */
  minion: SimMinion | null;
}

export function ruleMatches(rule: SpawnRule, minion: SimMinion): boolean {
  return rule.tribe !== null
    ? tribesInclude(minion.card?.tribes ?? [], rule.tribe)
    : minion.cardId.startsWith(rule.prefix);
}

export class SimSide {
  /** 0 for the user's side, 1 for the opponent's (a Duos reserve takes the index of the side it fills). */
  readonly index: number;
  board: SimMinion[] = [];
  tavernTier = 0;
  health = 0;
  spawnBuffs: SpawnRule[] = [];
  gem = { attack: 0, health: 0 };
  counters = new Map<string, number>();
  deity: SimDeity | null = null;
  /** Minions that died this combat, in order. */
  dead: SimMinion[] = [];
  /** Trinkets with a table entry. */
  trinkets: SimMinion[] = [];
  /** HOOK_BIT bits of the side hooks of its board minions (gone ones until they leave). */
  hookBits = 0;
  private handSource: readonly SimMinion[] = [];
  private handCopy: SimMinion[] | null = null;
  private diedAtStartSource: readonly SimMinion[] = [];
  private diedAtStartCopy: SimMinion[] | null = null;
  // Minion objects reused from one combat to the next.
  private readonly boardPool: SimMinion[] = [];
  private readonly trinketPool: SimMinion[] = [];

  constructor(index: number) {
    this.index = index;
  }

  /** Copied from the template on first use: most combats never touch the hand. */
  get hand(): SimMinion[] {
    return (this.handCopy ??= this.handSource.map((minion) => minion.clone()));
  }

  get diedAtStart(): SimMinion[] {
    return (this.diedAtStartCopy ??= this.diedAtStartSource.map((minion) => minion.clone()));
  }

  /** Sets the template's hand and died-at-start minions, which each combat copies when it needs them. */
  setReserved(hand: readonly SimMinion[], diedAtStart: readonly SimMinion[]): void {
    this.handSource = hand;
    this.handCopy = null;
    this.diedAtStartSource = diedAtStart;
    this.diedAtStartCopy = null;
  }

  /** Starts the side over as a copy of a template side. */
  resetFrom(template: SimSide): void {
    copyMinions(this.board, template.board, this.boardPool);
    copyMinions(this.trinkets, template.trinkets, this.trinketPool);
    this.setReserved(template.handSource, template.diedAtStartSource);
    this.tavernTier = template.tavernTier;
    this.health = template.health;
    refill(this.spawnBuffs, template.spawnBuffs);
    this.gem.attack = template.gem.attack;
    this.gem.health = template.gem.health;
    if (this.counters.size > 0) this.counters.clear();
    if (template.counters.size > 0)
      for (const [name, value] of template.counters) this.counters.set(name, value);
    this.deity = template.deity && { ...template.deity, minion: null };
    truncate(this.dead, 0);
    this.hookBits = template.hookBits;
  }

  /** Works out `hookBits` again, once minions have left the board. */
  updateHookBits(): void {
    let bits = 0;
    for (const minion of this.board) bits |= minion.hooks;
    this.hookBits = bits;
  }

  /** Minions on the board that have not left it. */
  present(): number {
    let count = 0;
    for (const minion of this.board) if (!minion.gone) count++;
    return count;
  }
}

// Arrays are refilled in place rather than emptied (which would drop their storage): resets run per combat.

function copyMinions(into: SimMinion[], from: readonly SimMinion[], pool: SimMinion[]): void {
  truncate(into, from.length);
  for (let i = 0; i < from.length; i++) {
    const template = from[i]!;
    into[i] = (pool[i] ??= template.clone()).copyFrom(template);
  }
}

function refill<T>(into: T[], from: readonly T[]): void {
  truncate(into, from.length);
  for (let i = 0; i < from.length; i++) into[i] = from[i]!;
}

function truncate(list: unknown[], length: number): void {
  while (list.length > length) list.pop();
}
