// Shapes of the effect tables: what a card, trinket or enchantment does in combat, as hooks that call the
// battle's primitives. The tables themselves live in effect-table.ts.
import type { Battle } from './battle';
import type { SimMinion } from './minion';

export interface StrikeContext {
  attacker: SimMinion;
  target: SimMinion;
}

export type SelfHook = (battle: Battle, self: SimMinion) => void;
export type StrikeHook = (battle: Battle, self: SimMinion, context: StrikeContext) => void;
export type MinionHook = (battle: Battle, self: SimMinion, other: SimMinion) => void;

export interface AvengeEntry {
  count: number;
  run: SelfHook;
}

/** A summon rule's match: a tribe name or a card-id prefix. */
export interface SpawnAura {
  match: string;
  attack: number;
  health: number;
}

export interface EffectEntry {
  deathrattle?: SelfHook;
  battlecry?: SelfHook;
  rally?: StrikeHook;
  allyAttacks?: StrikeHook;
  allyAttacked?: MinionHook;
  afterAttack?: StrikeHook;
  afterAllyAttacks?: StrikeHook;
  allyDealtDamage?: MinionHook;
  allyDamaged?: MinionHook;
  allySummoned?: MinionHook;
  spawned?: SelfHook;
  allyDied?: MinionHook;
  avenge?: AvengeEntry;
  allyReborn?: MinionHook;
  allyDeathrattle?: SelfHook;
  allyBattlecry?: SelfHook;
  boardEmpty?: SelfHook;
  afterAwaken?: SelfHook;
  cleave?: boolean;
  overkill?: 'one' | 'both';
  charges?: number;
  shieldAtAttack?: number;
  tauntWithShield?: boolean;
  usesHand?: boolean;
  extraDeathrattles?: number;
  battlecryTimes?: number;
  spawnAura?: SpawnAura;
}

/** Hooks of an enchantment run for the minion that carries it. */
export interface EnchantmentEntry {
  deathrattle?: SelfHook;
  rally?: StrikeHook;
  allyDeathrattle?: SelfHook;
}

export type MinionHookName =
  'allyAttacked' | 'allyDealtDamage' | 'allyDamaged' | 'allySummoned' | 'allyDied' | 'allyReborn';
export type StrikeHookName = 'allyAttacks' | 'afterAllyAttacks';
export type SelfHookName = 'allyDeathrattle' | 'allyBattlecry';
export type HookName = MinionHookName | StrikeHookName | SelfHookName | 'avenge';

const HOOK_NAMES: readonly HookName[] = [
  'allyAttacked',
  'allyDealtDamage',
  'allyDamaged',
  'allySummoned',
  'allyDied',
  'allyReborn',
  'allyAttacks',
  'afterAllyAttacks',
  'allyDeathrattle',
  'allyBattlecry',
  'avenge',
];

export const HOOK_BIT = Object.fromEntries(HOOK_NAMES.map((name, i) => [name, 1 << i])) as Record<
  HookName,
  number
>;

const masks = new WeakMap<EffectEntry, number>();

/** The side hooks an entry has, as HOOK_BIT bits: a quick test before walking a board. */
export function hookMask(entry: EffectEntry | undefined): number {
  if (!entry) return 0;
  let mask = masks.get(entry);
  if (mask === undefined) {
    mask = 0;
    for (const name of HOOK_NAMES) if (entry[name] !== undefined) mask |= HOOK_BIT[name];
    masks.set(entry, mask);
  }
  return mask;
}

export interface EffectTables {
  cards: ReadonlyMap<string, EffectEntry>;
  enchantments: ReadonlyMap<string, EnchantmentEntry>;
}

export function makeEffectTables(
  cards: Readonly<Record<string, EffectEntry>>,
  enchantments: Readonly<Record<string, EnchantmentEntry>> = {},
): EffectTables {
  return { cards: new Map(Object.entries(cards)), enchantments: new Map(Object.entries(enchantments)) };
}

export function hasDamageHook(entry: EffectEntry | undefined): boolean {
  return entry !== undefined && (entry.allyDealtDamage !== undefined || entry.allyDamaged !== undefined);
}
