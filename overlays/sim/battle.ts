// The state of one simulated combat and the primitives that the fight and the effect table act through.
import {
  keywordBit,
  missingCardMessage,
  TRIBES,
  tribesInclude,
  type CardLookup,
  type Keyword,
  type Pools,
} from './cards';
import {
  hasDamageHook,
  HOOK_BIT,
  type EffectTables,
  type MinionHookName,
  type SelfHookName,
  type StrikeContext,
  type StrikeHookName,
} from './effects';
import { SimMinion } from './minion';
import { ruleMatches, SimSide, type SpawnRule } from './side';

export const BOARD_LIMIT = 7;

type SideHook = (battle: Battle, self: SimMinion, argument: SimMinion | StrikeContext | null) => void;

export type Random = () => number;

export interface SummonOptions {
  keywords?: readonly Keyword[];
  /** Replace the card's attack and health. */
  stats?: { attack: number; health: number };
  attackNow?: boolean;
  /** Place right of the summoner even when it is dead. */
  right?: boolean;
}

const NO_OPTIONS: SummonOptions = {};

/**
 * Makes a combat's random choices as something else decides them (a recorded combat replayed); normal runs
 * have none and draw from the random source.
 */
export interface CombatGuide {
  /** The target of a strike by `attacker`, among the candidates the rules allow (taunts first). */
  target(battle: Battle, attacker: SimMinion, candidates: readonly SimMinion[]): SimMinion;
  /** Every other random choice: a whole number from 0 to n - 1. */
  draw(n: number): number;
}

/** The sides a combat starts from; each combat plays on fresh copies. */
export interface BattleTemplate {
  sides: readonly [SimSide, SimSide];
  /** Duos teammates' boards, by the side they would fill. */
  reserves: readonly [SimSide | null, SimSide | null];
  /** Some card on the boards, hands or trinkets reacts to damage. */
  damageHooks: boolean;
}

export class Battle {
  readonly lookup: CardLookup;
  readonly pools: Pools;
  readonly tables: EffectTables;
  readonly random: Random;
  readonly template: BattleTemplate;
  readonly sides: [SimSide, SimSide];
  /** Duos teammates still waiting to fight, by the side they would fill. */
  readonly reserves: [SimSide | null, SimSide | null] = [null, null];
  damageHooks = false;
  guide: CombatGuide | null = null;
  /** Minions placed with `attackNow` that may not have attacked yet: spares the search on every attack. */
  attackNowPending = 0;
  /** Reused by every strike: hooks must not keep it. */
  readonly context: StrikeContext;
  private readonly ownSides: readonly [SimSide, SimSide] = [new SimSide(0), new SimSide(1)];
  private readonly reserveSides: readonly [SimSide, SimSide] = [new SimSide(0), new SimSide(1)];
  private readonly copies: SimMinion[][] = [];
  private depth = 0;
  /** A fresh minion of each card met so far, copied for every new one of that card. */
  private readonly blanks = new Map<string, SimMinion>();
  /** Minions made in combat, reused by the next combat: a combat drops all it made when it ends. */
  private readonly made: SimMinion[] = [];
  private madeCount = 0;

  constructor(
    template: BattleTemplate,
    lookup: CardLookup,
    pools: Pools,
    tables: EffectTables,
    random: Random,
  ) {
    this.template = template;
    this.lookup = lookup;
    this.pools = pools;
    this.tables = tables;
    this.random = random;
    this.sides = [this.ownSides[0], this.ownSides[1]];
    const placeholder = new SimMinion('', undefined, undefined, 0);
    this.context = { attacker: placeholder, target: placeholder };
    this.reset();
  }

  /** Starts a new combat from the template. */
  reset(): void {
    for (let i = 0; i < 2; i++) {
      this.ownSides[i]!.resetFrom(this.template.sides[i]!);
      this.sides[i] = this.ownSides[i]!;
      this.reserves[i] = this.template.reserves[i]!;
    }
    this.damageHooks = this.template.damageHooks;
    this.attackNowPending = 0;
    this.depth = 0;
    this.madeCount = 0;
  }

  /** Puts a side's Duos teammate in its place, once. */
  swapInReserve(index: number): boolean {
    const reserve = this.reserves[index];
    if (!reserve) return false;
    const side = this.reserveSides[index]!;
    side.resetFrom(reserve);
    this.sides[index] = side;
    this.reserves[index] = null;
    return true;
  }

  randomInt(n: number): number {
    if (this.guide !== null) return this.guide.draw(n);
    return Math.floor(this.random() * n);
  }

  sideOf(minion: SimMinion): SimSide {
    return this.sides[minion.side]!;
  }

  // ---- Minions and tokens

  /** A token of a card: its stats, tier and keywords from the card table. */
  token(cardId: string, side: number): SimMinion {
    if (!this.lookup.has(cardId)) throw new Error(missingCardMessage(cardId));
    return this.createMinion(cardId, side);
  }

  /** A minion of a card, with no stats when the card table does not know it. */
  createMinion(cardId: string, side: number): SimMinion {
    const blank = this.blanks.get(cardId) ?? this.blank(cardId);
    const reused = this.made[this.madeCount++];
    const minion = reused ? reused.copyFrom(blank) : blank.clone();
    if (!reused) this.made.push(minion);
    minion.side = side;
    return minion;
  }

  private blank(cardId: string): SimMinion {
    const card = this.lookup.get(cardId);
    const minion = new SimMinion(cardId, card, this.tables.cards.get(cardId), 0);
    if (card) {
      minion.setKeywords(card.keywords);
      minion.baseKeywords = card.keywords;
      minion.resetCharges();
    }
    this.blanks.set(cardId, minion);
    return minion;
  }

  friends(minion: SimMinion, includeSelf = false): SimMinion[] {
    const list: SimMinion[] = [];
    for (const other of this.sideOf(minion).board) {
      if (other.alive && (includeSelf || other !== minion)) list.push(other);
    }
    return list;
  }

  enemies(minion: SimMinion): SimMinion[] {
    return this.sides[1 - minion.side]!.board.filter((other) => other.alive);
  }

  tribes(minion: SimMinion): readonly string[] {
    return minion.card?.tribes ?? [];
  }

  hasTribe(minion: SimMinion, tribe: string): boolean {
    return tribesInclude(this.tribes(minion), tribe);
  }

  buff(minion: SimMinion, attack: number, health: number): void {
    minion.attack += attack;
    minion.health += health;
    if (health > 0) minion.maxHealth += health;
    const threshold = minion.entry?.shieldAtAttack;
    if (threshold !== undefined && minion.charges > 0 && minion.attack >= threshold) {
      minion.charges = 0;
      this.give(minion, 'divineShield');
    }
  }

  give(minion: SimMinion, keyword: Keyword): void {
    minion[keyword] = true;
    if (keyword === 'divineShield' && minion.entry?.tauntWithShield) minion.taunt = true;
  }

  take(minion: SimMinion, keyword: Keyword): void {
    minion[keyword] = false;
    if (keyword === 'divineShield' && minion.entry?.tauntWithShield)
      minion.taunt = minion.hasBaseKeyword('taunt');
  }

  /** Attaches an enchantment; one the enchantment table knows brings its hooks along. */
  enchant(minion: SimMinion, enchantmentId: string): void {
    if (minion.enchantments.includes(enchantmentId)) return;
    minion.enchantments = [...minion.enchantments, enchantmentId];
    const entry = this.tables.enchantments.get(enchantmentId);
    if (!entry) return;
    minion.enchantEntries = [...minion.enchantEntries, entry];
    if (entry.rally) minion.rally = true;
    if (entry.deathrattle) minion.deathrattle = true;
  }

  /** A blood gem: +n/+n raised by the side's gem bonus. */
  gem(minion: SimMinion, n: number): void {
    const bonus = this.sideOf(minion).gem;
    const attack = n * (1 + bonus.attack);
    const health = n * (1 + bonus.health);
    this.buff(minion, attack, health);
    minion.gems.attack += attack;
    minion.gems.health += health;
  }

  gemBonus(minion: SimMinion, attack: number, health: number): void {
    const bonus = this.sideOf(minion).gem;
    bonus.attack += attack;
    bonus.health += health;
  }

  /** Adds a summon rule (`match` a tribe or a card-id prefix) and buffs the matching minions already there. */
  spawnBuff(minion: SimMinion, match: string, attack: number, health: number): void {
    const side = this.sideOf(minion);
    const rule = spawnRule(match, attack, health);
    side.spawnBuffs.push(rule);
    for (const other of side.board)
      if (other.alive && ruleMatches(rule, other)) this.buff(other, attack, health);
  }

  // ---- Summoning

  /** Where the summoner's tokens go: right of it when alive (or asked), else at its place, else at the end. */
  private summonIndex(side: SimSide, summoner: SimMinion, right: boolean): number {
    const index = side.board.indexOf(summoner);
    if (index < 0) return side.board.length;
    return summoner.alive || right ? index + 1 : index;
  }

  summon(summoner: SimMinion, cardId: string, n: number, options: SummonOptions = NO_OPTIONS): SimMinion[] {
    const side = this.sideOf(summoner);
    if (!this.lookup.has(cardId)) throw new Error(missingCardMessage(cardId));
    const count = Math.min(n, BOARD_LIMIT - side.present());
    if (count <= 0) return [];
    const tokens: SimMinion[] = [];
    for (let i = 0; i < count; i++) {
      const token = this.token(cardId, side.index);
      if (options.keywords)
        for (const keyword of options.keywords) {
          token[keyword] = true;
          token.baseKeywords |= keywordBit(keyword);
        }
      if (options.stats) {
        token.attack = options.stats.attack;
        token.health = token.maxHealth = options.stats.health;
        token.resetCharges();
      }
      token.attackNow = options.attackNow ?? false;
      tokens.push(token);
    }
    return this.placeFor(summoner, tokens, options.right ?? false);
  }

  /** Places ready-made minions where the summoner's tokens would go. */
  placeFor(summoner: SimMinion, minions: readonly SimMinion[], right = false): SimMinion[] {
    const side = this.sideOf(summoner);
    return this.place(side, this.summonIndex(side, summoner, right), minions);
  }

  /**
   * Summons minions that died once more, as fresh copies with their base keywords, attack and maximum
   * health. A minion recorded at its death may show 0 health or less: its copy takes the card's health
   * then, and never less than 1, since a copy that dies on arrival would summon nothing.
   */
  summonAgain(summoner: SimMinion, originals: readonly SimMinion[], right = false): SimMinion[] {
    const side = this.sideOf(summoner);
    const copies = originals.slice(0, Math.max(0, BOARD_LIMIT - side.present())).map((original) => {
      const copy = this.createMinion(original.cardId, side.index);
      const health = original.maxHealth > 0 ? original.maxHealth : (copy.card?.health ?? 1);
      copy.attack = original.attack;
      copy.health = copy.maxHealth = Math.max(1, health);
      copy.setKeywords(original.baseKeywords);
      copy.baseKeywords = original.baseKeywords;
      copy.tier = original.tier;
      copy.script = original.script;
      copy.resetCharges();
      return copy;
    });
    return this.placeFor(summoner, copies, right);
  }

  /** Moves the n hand minions (of the tribe, or any) with the highest attack or health right of the summoner. */
  summonFromHand(
    summoner: SimMinion,
    tribe: string | null,
    n: number,
    key: 'attack' | 'health' = 'attack',
  ): SimMinion[] {
    const side = this.sideOf(summoner);
    const candidates = side.hand.filter((minion) => tribe === null || this.hasTribe(minion, tribe));
    const chosen = candidates.sort((a, b) => b[key] - a[key]).slice(0, n);
    const placed = this.place(side, this.summonIndex(side, summoner, true), chosen);
    removeWhere(side.hand, (minion) => placed.includes(minion));
    return placed;
  }

  /** Inserts minions one by one while the board has room; each runs its summon effects. */
  place(side: SimSide, index: number, minions: readonly SimMinion[]): SimMinion[] {
    const placed: SimMinion[] = [];
    let at = index;
    for (const minion of minions) {
      if (!this.placeOne(side, at, minion)) break;
      placed.push(minion);
      at = side.board.indexOf(minion) + 1;
    }
    return placed;
  }

  /** Inserts one minion when the board has room: its `spawned`, the summon rules, then `allySummoned`. */
  placeOne(side: SimSide, index: number, minion: SimMinion): boolean {
    if (side.present() >= BOARD_LIMIT) return false;
    minion.side = side.index;
    if (minion.attackNow) this.attackNowPending++;
    const board = side.board;
    board.push(minion);
    for (let i = board.length - 1; i > index; i--) board[i] = board[i - 1]!;
    board[index] = minion;
    minion.attacked = passedInTurnOrder(board, index);
    if (minion.entry) {
      side.hookBits |= minion.hooks;
      if (hasDamageHook(minion.entry)) this.damageHooks = true;
      minion.entry.spawned?.(this, minion);
    }
    for (const rule of side.spawnBuffs) {
      if (ruleMatches(rule, minion)) this.buff(minion, rule.attack, rule.health);
    }
    this.runMinionHook(side, 'allySummoned', minion, minion);
    return true;
  }

  hasRoom(side: SimSide): boolean {
    return side.present() < BOARD_LIMIT;
  }

  // ---- Damage

  /** A hit of n on a minion from a source; answers the damage dealt. */
  damage(target: SimMinion, n: number, source: SimMinion): number {
    if (n <= 0 || target.gone) return 0;
    if (target.divineShield) {
      this.take(target, 'divineShield');
      return 0;
    }
    target.health -= n;
    target.killedBy = source;
    if (source.poisonous || source.venomous) target.doomed = true;
    source.venomous = false;
    if (this.damageHooks) {
      this.runMinionHook(this.sideOf(source), 'allyDealtDamage', source, source);
      this.runMinionHook(this.sideOf(target), 'allyDamaged', target, target);
    }
    return n;
  }

  destroy(minion: SimMinion): void {
    minion.doomed = true;
  }

  /** Attacker and defender trade blows; cleave and overkill spill onto the defender's neighbours. */
  exchange(attacker: SimMinion, defender: SimMinion): void {
    const entry = attacker.entry;
    const spills = entry !== undefined && (entry.cleave === true || entry.overkill !== undefined);
    const left = spills ? this.neighbour(defender, -1) : null;
    const right = spills ? this.neighbour(defender, 1) : null;
    const counter = defender.attack;
    const dealt = this.damage(defender, attacker.attack, attacker);
    const excess = dealt > 0 && defender.health < 0 ? -defender.health : 0;
    this.damage(attacker, counter, defender);
    if (!spills) return;
    if (entry.cleave) {
      if (left) this.damage(left, attacker.attack, attacker);
      if (right) this.damage(right, attacker.attack, attacker);
    }
    if (entry.overkill && excess > 0) {
      if (entry.overkill === 'both' || !left || !right) {
        if (left) this.damage(left, excess, attacker);
        if (right) this.damage(right, excess, attacker);
      } else {
        this.damage(this.randomInt(2) === 0 ? left : right, excess, attacker);
      }
    }
  }

  /** The nearest alive minion on one side (-1 left, 1 right) of a board minion. */
  neighbour(minion: SimMinion, direction: -1 | 1): SimMinion | null {
    const board = this.sideOf(minion).board;
    const index = board.indexOf(minion);
    if (index < 0) return null;
    for (let i = index + direction; i >= 0 && i < board.length; i += direction) {
      if (board[i]!.alive) return board[i]!;
    }
    return null;
  }

  neighbours(minion: SimMinion): SimMinion[] {
    const list: SimMinion[] = [];
    const left = this.neighbour(minion, -1);
    const right = this.neighbour(minion, 1);
    if (left) list.push(left);
    if (right) list.push(right);
    return list;
  }

  // ---- Chance

  /** n distinct random elements. */
  pick<T>(list: readonly T[], n: number): T[] {
    const copy = list.slice();
    const count = Math.min(n, copy.length);
    for (let i = 0; i < count; i++) {
      const j = i + this.randomInt(copy.length - i);
      const chosen = copy[j]!;
      copy[j] = copy[i]!;
      copy[i] = chosen;
    }
    copy.length = count;
    return copy;
  }

  /** n random card ids of a pool, repeats allowed. */
  randomFromPool(pool: 'deathrattle', n: number): string[] {
    const ids = this.pools[pool];
    const list: string[] = [];
    if (ids.length === 0) return list;
    for (let i = 0; i < n; i++) list.push(ids[this.randomInt(ids.length)]!);
    return list;
  }

  // ---- Side records

  counter(minion: SimMinion, name: string): number {
    return this.sideOf(minion).counters.get(name) ?? 0;
  }

  bumpCounter(minion: SimMinion, name: string, n = 1): void {
    bump(this.sideOf(minion), name, n);
  }

  /** Deaths of a card on the side this combat. */
  deaths(side: SimSide, cardId: string): number {
    let count = 0;
    for (const minion of side.dead) if (minion.cardId === cardId) count++;
    return count;
  }

  deadMinions(side: SimSide, tribe: string): SimMinion[] {
    return side.dead.filter((minion) => this.hasTribe(minion, tribe));
  }

  /** Removes and answers the minions that died before the first attack (by an effect with this id prefix). */
  takeDiedAtStart(side: SimSide, prefix?: string): SimMinion[] {
    return removeWhere(
      side.diedAtStart,
      (minion) => prefix === undefined || minion.diedBy.startsWith(prefix),
    );
  }

  isDeity(minion: SimMinion): boolean {
    const deity = this.sideOf(minion).deity;
    return deity !== null && (minion.cardId === deity.cardId || minion.cardId === deity.cardId + '_G');
  }

  buffDeity(minion: SimMinion, attack: number, health: number): void {
    const deity = this.sideOf(minion).deity;
    if (!deity) return;
    deity.attack += attack;
    deity.health += health;
    if (deity.minion?.alive) this.buff(deity.minion, attack, health);
  }

  // ---- Deathrattles and battlecries

  hasDeathrattle(minion: SimMinion): boolean {
    return minion.deathrattle;
  }

  hasBattlecry(minion: SimMinion): boolean {
    return minion.card?.battlecry === true || minion.entry?.battlecry !== undefined;
  }

  triggerDeathrattle(minion: SimMinion): void {
    const own = minion.entry?.deathrattle;
    if (!own && minion.enchantEntries.length === 0) return;
    const enchanted = minion.enchantEntries.some((entry) => entry.deathrattle !== undefined);
    if (!own && !enchanted) return;
    const side = this.sideOf(minion);
    let times = 1;
    for (const ally of side.board) {
      if (ally !== minion && ally.alive) times += ally.entry?.extraDeathrattles ?? 0;
    }
    for (let i = 0; i < times; i++) {
      if (own) {
        own(this, minion);
        this.afterDeathrattle(side, minion);
      }
      for (const entry of minion.enchantEntries) {
        if (!entry.deathrattle) continue;
        entry.deathrattle(this, minion);
        this.afterDeathrattle(side, minion);
      }
    }
  }

  private afterDeathrattle(side: SimSide, minion: SimMinion): void {
    bump(side, 'deathrattles', 1);
    this.runSelfHook(side, 'allyDeathrattle', minion);
    if (!hasEnchanted(side.board)) return;
    const allies = this.borrowCopy(side.board);
    for (const ally of allies) {
      if (ally === minion || !ally.alive) continue;
      for (const entry of ally.enchantEntries) entry.allyDeathrattle?.(this, ally);
    }
    this.release();
  }

  /** A battle cry without a table entry still runs (doing nothing) so that it counts for the side. */
  triggerBattlecry(minion: SimMinion): void {
    if (!this.hasBattlecry(minion)) return;
    const side = this.sideOf(minion);
    let times = Math.max(1, minion.entry?.battlecryTimes ?? 1);
    for (const ally of side.board) {
      if (ally !== minion && ally.alive) times = Math.max(times, ally.entry?.battlecryTimes ?? 1);
    }
    for (let i = 0; i < times; i++) {
      minion.entry?.battlecry?.(this, minion);
      bump(side, 'battlecries', 1);
      this.runSelfHook(side, 'allyBattlecry', null);
    }
  }

  // ---- Running hooks: the side's trinkets first, then its alive board minions with an entry

  runMinionHook(side: SimSide, name: MinionHookName, other: SimMinion, exclude: SimMinion | null): void {
    this.runOnSide(side, name, other, exclude);
  }

  runStrikeHook(
    side: SimSide,
    name: StrikeHookName,
    context: StrikeContext,
    exclude: SimMinion | null,
  ): void {
    this.runOnSide(side, name, context, exclude);
  }

  runSelfHook(side: SimSide, name: SelfHookName, exclude: SimMinion | null): void {
    this.runOnSide(side, name, null, exclude);
  }

  /** The typed runners above pair each hook name with the argument its hooks take. */
  private runOnSide(
    side: SimSide,
    name: MinionHookName | StrikeHookName | SelfHookName,
    argument: SimMinion | StrikeContext | null,
    exclude: SimMinion | null,
  ): void {
    const bit = HOOK_BIT[name];
    for (const trinket of side.trinkets)
      if ((trinket.hooks & bit) !== 0) (trinket.entry![name] as SideHook)(this, trinket, argument);
    const holders = this.holdersWith(side, bit);
    if (!holders) return;
    for (const holder of holders) {
      if ((holder.hooks & bit) !== 0 && holder !== exclude && holder.alive)
        (holder.entry![name] as SideHook)(this, holder, argument);
    }
    this.release();
  }

  /** Counts down every avenge holder of a side by the number of its minions that died. */
  runAvenge(side: SimSide, deaths: number): void {
    const bit = HOOK_BIT.avenge;
    for (const trinket of side.trinkets) if ((trinket.hooks & bit) !== 0) this.avenge(trinket, deaths);
    const holders = this.holdersWith(side, bit);
    if (!holders) return;
    for (const holder of holders) if ((holder.hooks & bit) !== 0 && holder.alive) this.avenge(holder, deaths);
    this.release();
  }

  private avenge(holder: SimMinion, deaths: number): void {
    const avenge = holder.entry?.avenge;
    if (!avenge) return;
    holder.avenge -= deaths;
    while (holder.avenge <= 0) {
      avenge.run(this, holder);
      holder.avenge += Math.max(1, avenge.count);
    }
  }

  /**
   * A copy of the board to walk when some minion on it has the hook (hooks may change the board while they
   * run); null otherwise. Copies are reused by nesting depth; a non-null answer must be released.
   */
  private holdersWith(side: SimSide, bit: number): SimMinion[] | null {
    return (side.hookBits & bit) !== 0 ? this.borrowCopy(side.board) : null;
  }

  private borrowCopy(board: readonly SimMinion[]): SimMinion[] {
    const copy = (this.copies[this.depth] ??= []);
    this.depth++;
    while (copy.length > board.length) copy.pop();
    for (let i = 0; i < board.length; i++) copy[i] = board[i]!;
    return copy;
  }

  private release(): void {
    this.depth--;
  }
}

export function spawnRule(match: string, attack: number, health: number): SpawnRule {
  return TRIBES.has(match)
    ? { tribe: match, prefix: '', attack, health }
    : { tribe: null, prefix: match, attack, health };
}

/**
 * Whether a minion placed at `index` comes after the side's next attacker in the turn order. The game keeps
 * the place of the next attacker: minions placed left of it wait for the next round, those placed at it or
 * right of it attack in this one, so tokens or a reborn copy in the place of an attacker that died attack
 * next. Attacked marks stand left of that place, so a minion is passed when one right of it is marked.
 */
function passedInTurnOrder(board: readonly SimMinion[], index: number): boolean {
  for (let i = index + 1; i < board.length; i++) {
    const other = board[i]!;
    if (other.attacked && !other.gone) return true;
  }
  return false;
}

function hasEnchanted(board: readonly SimMinion[]): boolean {
  for (let i = 0; i < board.length; i++) if (board[i]!.enchantEntries.length > 0) return true;
  return false;
}

function bump(side: SimSide, name: string, n: number): void {
  side.counters.set(name, (side.counters.get(name) ?? 0) + n);
}

/** Removes the matching elements in place and answers them. */
function removeWhere<T>(list: T[], matches: (item: T) => boolean): T[] {
  const removed: T[] = [];
  let kept = 0;
  for (const item of list) {
    if (matches(item)) removed.push(item);
    else list[kept++] = item;
  }
  list.length = kept;
  return removed;
}
