// Turns a combat snapshot into the sides a simulated combat starts from.
import { Battle, spawnRule, type BattleTemplate, type Random } from './battle';
import type { CardLookup, Pools } from './cards';
import { hasDamageHook, type EffectTables, type EnchantmentEntry } from './effects';
import { SimMinion } from './minion';
import { SimSide } from './side';
import type { CombatSnapshot, SnapshotMinion, SnapshotSide } from '../../ui/game/bg/combat-snapshot';

export class SnapshotError extends Error {
  constructor(detail: string) {
    super('Снимок боя испорчен: ' + detail);
  }
}

interface Sources {
  lookup: CardLookup;
  pools: Pools;
  tables: EffectTables;
}

export function createBattle(
  snapshot: CombatSnapshot,
  lookup: CardLookup,
  pools: Pools,
  tables: EffectTables,
  random: Random,
): Battle {
  return new Battle(buildTemplate(snapshot, { lookup, pools, tables }), lookup, pools, tables, random);
}

export function buildTemplate(snapshot: CombatSnapshot, sources: Sources): BattleTemplate {
  if (!snapshot || typeof snapshot !== 'object') throw new SnapshotError('нет снимка');
  const me = buildSide(snapshot.me, 0, sources, 'me');
  const opponent = buildSide(snapshot.opponent, 1, sources, 'opponent');
  const duo = snapshot.duo;
  const reserves: [SimSide | null, SimSide | null] = [
    duo?.me ? buildSide(duo.me.side, 0, sources, 'duo.me') : null,
    duo?.opponent ? buildSide(duo.opponent.side, 1, sources, 'duo.opponent') : null,
  ];
  const damageHooks = [me, opponent, ...reserves].some((side) => side !== null && sideHasDamageHook(side));
  return { sides: [me, opponent], reserves, damageHooks };
}

function sideHasDamageHook(side: SimSide): boolean {
  return [...side.board, ...side.hand, ...side.trinkets].some((minion) => hasDamageHook(minion.entry));
}

function buildSide(source: SnapshotSide | undefined, index: number, sources: Sources, name: string): SimSide {
  if (!source || !Array.isArray(source.minions)) throw new SnapshotError(`нет стола ${name}`);
  const side = new SimSide(index);
  const minions = (list: readonly SnapshotMinion[] | undefined, what: string): SimMinion[] =>
    (list ?? []).map((minion, i) => buildMinion(minion, index, sources, `${name}.${what}[${i}]`));
  side.board = minions(source.minions, 'minions');
  side.setReserved(minions(source.hand, 'hand'), minions(source.diedAtStart, 'diedAtStart'));
  side.tavernTier = finite(source.tavernTier, 0);
  side.health = finite(source.health, 0);
  for (const [name, value] of Object.entries(source.counters ?? {}))
    side.counters.set(name, finite(value, 0));
  const counter = (key: string): number => side.counters.get(key) ?? 0;
  side.gem = { attack: counter('gemAttack'), health: counter('gemHealth') };
  addRule(side, 'BG28_603t', counter('beetleAttack'), counter('beetleHealth'));
  addRule(side, 'UNDEAD', counter('undeadAttack'), counter('undeadHealth'));
  for (const cardId of source.trinkets ?? []) {
    const entry = sources.tables.cards.get(cardId);
    if (!entry) continue;
    const trinket = new SimMinion(cardId, undefined, entry, index);
    trinket.trinket = true;
    side.trinkets.push(trinket);
    if (entry.spawnAura) addRule(side, entry.spawnAura.match, entry.spawnAura.attack, entry.spawnAura.health);
  }
  const deity = source.deity;
  const deityCard = deity ? sources.pools.byDbf.get(deity.dbfId) : undefined;
  if (deity && deityCard !== undefined) {
    side.deity = {
      cardId: deityCard,
      remaining: finite(deity.remaining, 0),
      attack: finite(deity.attack, 0),
      health: finite(deity.health, 0),
      awake: false,
      minion: null,
    };
  }
  side.updateHookBits();
  return side;
}

function addRule(side: SimSide, match: string, attack: number, health: number): void {
  if (attack !== 0 || health !== 0) side.spawnBuffs.push(spawnRule(match, attack, health));
}

function buildMinion(source: SnapshotMinion, index: number, sources: Sources, where: string): SimMinion {
  if (!source || typeof source.cardId !== 'string') throw new SnapshotError(`${where}: нет карты`);
  if (!Number.isFinite(source.attack) || !Number.isFinite(source.health)) {
    throw new SnapshotError(`${where} (${source.cardId}): статы не числа`);
  }
  const card = sources.lookup.get(source.cardId);
  const minion = new SimMinion(source.cardId, card, sources.tables.cards.get(source.cardId), index);
  minion.attack = source.attack;
  minion.health = minion.maxHealth = source.health;
  minion.tier = source.tier || card?.tier || 1;
  minion.taunt = source.taunt === true;
  minion.divineShield = source.divineShield === true;
  minion.reborn = source.reborn === true;
  minion.venomous = source.venomous === true;
  minion.poisonous = source.poisonous === true;
  minion.windfury = source.windfury === true;
  minion.stealth = source.stealth === true;
  minion.baseKeywords = minion.keywordMask();
  const known: string[] = [];
  const entries: EnchantmentEntry[] = [];
  for (const id of source.enchantments ?? []) {
    const entry = sources.tables.enchantments.get(id);
    if (!entry) continue;
    known.push(id);
    entries.push(entry);
  }
  minion.enchantments = known;
  minion.enchantEntries = entries;
  minion.rally ||= source.rally === true || entries.some((entry) => entry.rally !== undefined);
  minion.deathrattle ||=
    source.deathrattle === true || entries.some((entry) => entry.deathrattle !== undefined);
  minion.resetCharges();
  minion.gems = { attack: finite(source.gems?.attack, 0), health: finite(source.gems?.health, 0) };
  minion.script = [finite(source.script?.[0], 0), finite(source.script?.[1], 0)];
  minion.diedBy = source.diedBy ?? '';
  return minion;
}

function finite(value: unknown, fallback: number): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}
