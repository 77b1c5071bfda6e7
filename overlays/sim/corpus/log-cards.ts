// The card table of a recorded game, read from the game's own log: every minion card the log creates, with
// the stats, tier, tribe and mechanics it was created with. Old games use cards no statistics pack of
// today lists, so the corpus takes its card lookup from here.
import type { PackCard } from '../cards';

const CREATE = /(?:FULL_ENTITY - Creating ID=\d+|SHOW_ENTITY - Updating Entity=.*?) CardID=(\S+)/;
const TAG = /^\s*tag=(\S+) value=(\S*)/;

/** The keywords a card is created with (its effects are the table's business). */
const KEYWORD_LIST = ['TAUNT', 'DIVINE_SHIELD', 'REBORN', 'VENOMOUS', 'POISONOUS', 'WINDFURY', 'STEALTH'];
const KEYWORDS = new Set(KEYWORD_LIST);

/** Card flags of effects that act in combat (start-of-combat effects are over when the snapshot is taken). */
export const COMBAT_EFFECT_FLAGS = [
  'DEATHRATTLE',
  'TRIGGER_VISUAL',
  'AURA',
  'ADJACENT_BUFF',
  'OVERKILL',
  'AVENGE',
  'FRENZY',
  'BACON_RALLY',
];

/** Mechanics the simulator reads from a card: its keywords, and the flags of effects it may have. */
export const CARD_MECHANICS = [
  ...KEYWORD_LIST,
  ...COMBAT_EFFECT_FLAGS,
  'BATTLECRY',
  'START_OF_COMBAT',
  'MAGNETIC',
];

interface Creation {
  attack: number;
  health: number;
  tier: number;
  race: string;
  mechanics: string[];
}

/** The text after the log's "Print...() - " prefix, or null for lines of other kinds. */
function body(line: string): string | null {
  const at = line.indexOf('GameState.DebugPrintPower() - ');
  return at < 0 ? null : line.slice(at + 'GameState.DebugPrintPower() - '.length);
}

export function cardsFromLog(lines: readonly string[]): PackCard[] {
  const seen = new Map<string, Creation[]>();
  let cardId: string | null = null;
  let tags = new Map<string, string>();
  const flush = (): void => {
    if (cardId === null || tags.get('CARDTYPE') !== 'MINION') return;
    const list = seen.get(cardId) ?? [];
    list.push({
      attack: Number(tags.get('ATK') ?? 0),
      health: Number(tags.get('HEALTH') ?? 0),
      tier: Number(tags.get('TECH_LEVEL') ?? 1),
      race: tags.get('CARDRACE') ?? '',
      mechanics: CARD_MECHANICS.filter((name) => Number(tags.get(name) ?? 0) > 0),
    });
    seen.set(cardId, list);
  };
  for (const line of lines) {
    const text = body(line);
    if (text === null) continue;
    const tag = cardId !== null ? TAG.exec(text) : null;
    if (tag) {
      tags.set(tag[1]!, tag[2]!);
      continue;
    }
    flush();
    cardId = null;
    const created = CREATE.exec(text);
    if (created && created[1] !== '') {
      cardId = created[1]!;
      tags = new Map();
    }
  }
  flush();
  return [...seen].map(([id, creations]) => packCard(id, creations));
}

/** A card as it was created most often (buffs come later, as enchantments); its mechanics from them all. */
function packCard(id: string, creations: readonly Creation[]): PackCard {
  const counts = new Map<string, number>();
  let best = creations[0]!;
  let bestCount = 0;
  for (const creation of creations) {
    const key = `${creation.attack}/${creation.health}`;
    const count = (counts.get(key) ?? 0) + 1;
    counts.set(key, count);
    if (count > bestCount) {
      best = creation;
      bestCount = count;
    }
  }
  // Keywords as the card is usually created (a copy may carry one an enchantment gave); effect flags from
  // any creation, so that no effect goes unseen.
  const effects = creations.flatMap((creation) => creation.mechanics.filter((name) => !KEYWORDS.has(name)));
  const mechanics = [...new Set([...best.mechanics, ...effects])];
  const tribes = best.race === '' || best.race === 'INVALID' ? [] : [best.race];
  return { id, attack: best.attack, health: best.health, tier: best.tier, tribes, mechanics };
}
