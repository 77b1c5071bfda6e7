// Test support for the effect table: small boards played on a copy of the table whose hooks note when they
// run, so that each family's tests can show that every entry of the family was exercised.
import { describe, expect, it } from 'vitest';
import type { Battle } from '../battle';
import { KEYWORDS } from '../cards';
import { resolveDeaths } from '../deaths';
import { effectFamilies, effectTables } from '../effect-table';
import type { EffectEntry, EnchantmentEntry } from '../effects';
import { strike } from '../fight';
import type { SimMinion } from '../minion';
import { seededRandom } from '../random';
import { createBattle } from '../setup';
import type { SimSide } from '../side';
import type { SnapshotMinion, SnapshotSide } from '../../../ui/game/bg/combat-snapshot';
import { minion, side, snapshot } from '../test-boards';
import { countUnknownEffects } from '../unknown-effects';
import { tableLookup, tablePools } from './fixture-cards';
import { mergeFamilies, type EffectFamily, type Golden } from './kit';

/** `id hook` of every hook that ran in this test file. */
const ran = new Set<string>();
/** The same for the case that runs now. */
let ranInCase = new Set<string>();

type Entry = EffectEntry | EnchantmentEntry;
type Hook = (...args: unknown[]) => void;

function hookNames(entry: Entry | undefined): string[] {
  if (!entry) return [];
  return Object.entries(entry)
    .filter(([, value]) => typeof value === 'function' || typeof value?.run === 'function')
    .map(([key]) => key);
}

function traceEntry<T extends Entry>(id: string, entry: T): T {
  const note = (hook: string): void => {
    ran.add(`${id} ${hook}`);
    ranInCase.add(`${id} ${hook}`);
  };
  const traced = { ...entry } as Record<string, unknown>;
  for (const hook of hookNames(entry)) {
    const value = traced[hook] as Hook | { count: number; run: Hook };
    const wrap =
      (run: Hook): Hook =>
      (...args) => {
        note(hook);
        run(...args);
      };
    traced[hook] = typeof value === 'function' ? wrap(value) : { ...value, run: wrap(value.run) };
  }
  return traced as T;
}

function traceFamily(family: EffectFamily): EffectFamily {
  const trace = <T extends Entry>(entries: Record<string, T>) =>
    Object.fromEntries(Object.entries(entries).map(([id, entry]) => [id, traceEntry(id, entry)]));
  return { cards: trace(family.cards), enchantments: trace(family.enchantments) };
}

const tracedTables = mergeFamilies(effectFamilies.map(traceFamily));

/** A filler that takes blows and gives none. */
export const WALL = minion('WALL', 0, 50);

export const m = (cardId: string, attack: number, health: number, extra: Partial<SnapshotMinion> = {}) =>
  minion(cardId, attack, health, extra);

export const times = (n: number, text: string): string[] => Array.from({ length: n }, () => text);

const KEYWORD_NAMES: Record<string, string> = { divineShield: 'shield' };

/** A minion as the cases write it: `CARD attack/health keywords`. */
export function shown(minion: SimMinion): string {
  const keywords = KEYWORDS.filter((keyword) => minion[keyword]).map((k) => KEYWORD_NAMES[k] ?? k);
  return [`${minion.cardId} ${minion.attack}/${minion.health}`, ...keywords].join(' ');
}

/** What a case does to its battle, and what it looks at afterwards. */
export class Probe {
  constructor(readonly battle: Battle) {}

  get mine(): SimSide {
    return this.battle.sides[0];
  }

  get theirs(): SimSide {
    return this.battle.sides[1];
  }

  /** The user's board minion at an index. */
  at(index: number): SimMinion {
    return this.mine.board[index]!;
  }

  /** Destroys the user's minions at the indexes, then resolves deaths. */
  kill(...indexes: number[]): void {
    const chosen = indexes.map((index) => this.at(index));
    for (const minion of chosen) this.battle.destroy(minion);
    resolveDeaths(this.battle);
  }

  /** The user's minion at an index strikes (the opponent's, with side 1). */
  strike(index: number, sideIndex = 0): void {
    strike(this.battle, this.battle.sides[sideIndex]!.board[index]!);
  }

  /** The opponent's first minion hits the user's minion at an index for n. */
  hit(index: number, n: number): void {
    this.battle.damage(this.at(index), n, this.theirs.board[0]!);
    resolveDeaths(this.battle);
  }

  /** A token of a card placed at the end of the user's board. */
  summon(cardId: string): SimMinion {
    const token = this.battle.token(cardId, 0);
    this.battle.placeOne(this.mine, this.mine.board.length, token);
    return token;
  }

  battlecry(index: number): void {
    this.battle.triggerBattlecry(this.at(index));
    resolveDeaths(this.battle);
  }

  board(sideIndex = 0): string[] {
    return this.battle.sides[sideIndex]!.board.filter((minion) => !minion.gone).map(shown);
  }

  counter(name: string): number {
    return this.mine.counters.get(name) ?? 0;
  }
}

export interface EffectCase {
  /** The card, trinket or enchantment whose entry the case exercises. */
  card: string;
  name: string;
  me: SnapshotMinion[];
  opponent?: SnapshotMinion[];
  mine?: Partial<SnapshotSide>;
  act: (probe: Probe) => void;
  /** The user's board afterwards. */
  board?: string[];
  /** The same, where a random choice decides the order. */
  boardAnyOrder?: string[];
  /** The opponent's board afterwards. */
  enemy?: string[];
  check?: (probe: Probe) => void;
}

type CaseBody = Omit<EffectCase, 'card'>;

/** A case for the normal card and one for its golden X_G. */
export function forBoth(id: string, make: (card: string, g: Golden) => CaseBody): EffectCase[] {
  return forPair(id, id + '_G', make);
}

/** The same, for a golden version with another id. */
export function forPair(
  normal: string,
  goldenId: string,
  make: (card: string, g: Golden) => CaseBody,
): EffectCase[] {
  return [
    { card: normal, ...make(normal, 1) },
    { card: goldenId, ...make(goldenId, 2) },
  ];
}

/** A case for a card without golden version (trinkets, enchantments, listed ids). */
export function single(card: string, body: CaseBody): EffectCase {
  return { card, ...body };
}

/** A trinket's case: the trinket sits on the user's side. */
export function trinket(card: string, body: CaseBody): EffectCase {
  return { card, ...body, mine: { ...body.mine, trinkets: [card] } };
}

export function probeOf(effectCase: Omit<EffectCase, 'card' | 'name' | 'act'>, seed = 1): Probe {
  const board = snapshot(side(effectCase.me, effectCase.mine), side(effectCase.opponent ?? [WALL]));
  return new Probe(createBattle(board, tableLookup, tablePools, tracedTables, seededRandom(seed)));
}

function entryOf(id: string): Entry | undefined {
  return effectTables.cards.get(id) ?? effectTables.enchantments.get(id);
}

export function runCase(effectCase: EffectCase): void {
  ranInCase = new Set();
  const probe = probeOf(effectCase);
  effectCase.act(probe);
  if (effectCase.board) expect(probe.board()).toEqual(effectCase.board);
  if (effectCase.boardAnyOrder) expect(probe.board().sort()).toEqual([...effectCase.boardAnyOrder].sort());
  if (effectCase.enemy) expect(probe.board(1)).toEqual(effectCase.enemy);
  effectCase.check?.(probe);
  const hooks = hookNames(entryOf(effectCase.card));
  if (hooks.length > 0) {
    const used = hooks.filter((hook) => ranInCase.has(`${effectCase.card} ${hook}`));
    expect(used, `no hook of ${effectCase.card} ran`).not.toEqual([]);
  }
}

/**
 * The cases of a hook family, a table of them per group, then the check that they exercised every entry of
 * the family. `more` adds tests of the family's own.
 */
export function describeFamily(
  title: string,
  family: EffectFamily,
  groups: Record<string, EffectCase[]>,
  more?: () => void,
): void {
  describe(title, () => {
    for (const [group, cases] of Object.entries(groups)) {
      describe(group, () => it.each(cases)('$card $name', runCase));
    }
    more?.();
    it('every entry of the family is exercised', () =>
      expectFamilyExercised(family, Object.values(groups).flat()));
  });
}

/** Ids of the family's entries (cards and enchantments) that answer the test. */
export function idsWhere(family: EffectFamily, test: (entry: EffectEntry) => boolean): string[] {
  return [...Object.entries(family.cards), ...Object.entries(family.enchantments)]
    .filter(([, entry]) => test(entry))
    .map(([id]) => id);
}

/** A minion that shows an effect of the family's entry: the card itself, or a carrier of the enchantment. */
export function showing(family: EffectFamily, id: string, effect: 'deathrattle' | 'rally'): SnapshotMinion {
  return id in family.cards
    ? minion(id, 2, 9, { [effect]: true })
    : minion('CARRIER', 2, 9, { [effect]: true, enchantments: [id] });
}

/** Minions shown with effects: none of them counts as not modelled, on either side. */
export function expectModelled(minions: readonly SnapshotMinion[]): void {
  const board = snapshot(side([...minions]), side([...minions]));
  expect(countUnknownEffects(board, tablePools, effectTables)).toBe(0);
}

/** Every entry of the family has a case, and every hook of it ran in this file. */
function expectFamilyExercised(family: EffectFamily, cases: readonly EffectCase[]): void {
  const named = new Set(cases.map((effectCase) => effectCase.card));
  const missing: string[] = [];
  for (const [id, entry] of [...Object.entries(family.cards), ...Object.entries(family.enchantments)]) {
    if (!named.has(id)) missing.push(`${id}: no case`);
    for (const hook of hookNames(entry))
      if (!ran.has(`${id} ${hook}`)) missing.push(`${id}: ${hook} never ran`);
  }
  expect(missing).toEqual([]);
}
