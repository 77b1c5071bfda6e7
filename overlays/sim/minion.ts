// A minion (or a trinket, as an effect holder without stats) during one simulated combat.
import { keywordBit, type CardInfo, type Keyword } from './cards';
import { hookMask, type EffectEntry, type EnchantmentEntry } from './effects';

const NO_ENCHANTMENTS: readonly EnchantmentEntry[] = [];
const NO_IDS: readonly string[] = [];
const NO_SCRIPT: readonly number[] = [0, 0];

export class SimMinion {
  cardId: string;
  card: CardInfo | undefined;
  entry: EffectEntry | undefined;
  /** HOOK_BIT bits of the side hooks in `entry`. */
  hooks: number;
  /** Table entries of the known enchantments, in the order of `enchantments`. */
  enchantEntries: readonly EnchantmentEntry[] = NO_ENCHANTMENTS;
  enchantments: readonly string[] = NO_IDS;
  attack = 0;
  health = 0;
  maxHealth = 0;
  tier = 1;
  /** 0 for the user's side, 1 for the opponent's. */
  side: number;
  taunt = false;
  divineShield = false;
  reborn = false;
  venomous = false;
  poisonous = false;
  windfury = false;
  stealth = false;
  /** Keyword mask the minion started with. */
  baseKeywords = 0;
  attacked = false;
  /** Dies at the next death check whatever its health. */
  doomed = false;
  gone = false;
  rally = false;
  /** Shows a deathrattle: by its card, the game's flag or a known handler. */
  deathrattle = false;
  /** Avenge countdown. */
  avenge = 0;
  charges = 0;
  attackNow = false;
  skipDamage = false;
  killedBy: SimMinion | null = null;
  gems = { attack: 0, health: 0 };
  script: readonly number[] = NO_SCRIPT;
  diedBy = '';
  trinket = false;

  constructor(cardId: string, card: CardInfo | undefined, entry: EffectEntry | undefined, side: number) {
    this.cardId = cardId;
    this.card = card;
    this.entry = entry;
    this.hooks = hookMask(entry);
    this.side = side;
    if (card) {
      this.attack = card.attack;
      this.health = this.maxHealth = card.health;
      this.tier = card.tier;
      this.deathrattle = card.deathrattle;
    }
    if (entry) {
      this.rally = entry.rally !== undefined;
      this.deathrattle ||= entry.deathrattle !== undefined;
      this.avenge = entry.avenge?.count ?? 0;
      this.resetCharges();
    }
  }

  /** Charges from the table; a card that gains a shield at some attack holds one until it gets there. */
  resetCharges(): void {
    const threshold = this.entry?.shieldAtAttack;
    if (threshold !== undefined) this.charges = this.attack < threshold ? 1 : 0;
    else this.charges = this.entry?.charges ?? 0;
  }

  /** A fresh copy for the next combat. */
  clone(): SimMinion {
    return new SimMinion(this.cardId, this.card, this.entry, this.side).copyFrom(this);
  }

  /** Takes over every field of another minion (a template), so that combats can reuse objects. */
  copyFrom(other: SimMinion): this {
    this.cardId = other.cardId;
    this.card = other.card;
    this.entry = other.entry;
    this.hooks = other.hooks;
    this.enchantEntries = other.enchantEntries;
    this.enchantments = other.enchantments;
    this.attack = other.attack;
    this.health = other.health;
    this.maxHealth = other.maxHealth;
    this.tier = other.tier;
    this.side = other.side;
    this.taunt = other.taunt;
    this.divineShield = other.divineShield;
    this.reborn = other.reborn;
    this.venomous = other.venomous;
    this.poisonous = other.poisonous;
    this.windfury = other.windfury;
    this.stealth = other.stealth;
    this.baseKeywords = other.baseKeywords;
    this.attacked = other.attacked;
    this.doomed = other.doomed;
    this.gone = other.gone;
    this.rally = other.rally;
    this.deathrattle = other.deathrattle;
    this.avenge = other.avenge;
    this.charges = other.charges;
    this.attackNow = other.attackNow;
    this.skipDamage = other.skipDamage;
    this.killedBy = other.killedBy;
    this.gems.attack = other.gems.attack;
    this.gems.health = other.gems.health;
    this.script = other.script;
    this.diedBy = other.diedBy;
    this.trinket = other.trinket;
    return this;
  }

  get alive(): boolean {
    return !this.gone && this.health > 0 && !this.doomed;
  }

  keywordMask(): number {
    return (
      (this.taunt ? 1 : 0) |
      (this.divineShield ? 2 : 0) |
      (this.reborn ? 4 : 0) |
      (this.venomous ? 8 : 0) |
      (this.poisonous ? 16 : 0) |
      (this.windfury ? 32 : 0) |
      (this.stealth ? 64 : 0)
    );
  }

  setKeywords(mask: number): void {
    this.taunt = (mask & 1) !== 0;
    this.divineShield = (mask & 2) !== 0;
    this.reborn = (mask & 4) !== 0;
    this.venomous = (mask & 8) !== 0;
    this.poisonous = (mask & 16) !== 0;
    this.windfury = (mask & 32) !== 0;
    this.stealth = (mask & 64) !== 0;
  }

  hasBaseKeyword(keyword: Keyword): boolean {
    return (this.baseKeywords & keywordBit(keyword)) !== 0;
  }
}
