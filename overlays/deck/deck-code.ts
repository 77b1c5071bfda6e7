// The game's shareable deck string: standard base64 of unsigned LEB128 numbers (0, version, format,
// heroes, then the cards by copy count).

export interface DeckCard {
  dbfId: number;
  count: number;
}

export interface DecodedDeck {
  /** 1 is Wild, 2 Standard, 3 Classic, 4 Twist. */
  format: number;
  heroes: number[];
  cards: DeckCard[];
}

const VERSION = 1;

function bytesOf(code: string): Uint8Array {
  const text = code.trim();
  if (!/^[A-Za-z0-9+/]*={0,2}$/.test(text)) throw new Error(`Не код колоды: ${code}`);
  const binary = atob(text);
  return Uint8Array.from(binary, (char) => char.charCodeAt(0));
}

/** Decodes a deck code; a bad code throws with the Russian text the user sees in the log. */
export function decodeDeckCode(code: string): DecodedDeck {
  const bytes = bytesOf(code);
  let at = 0;
  const next = (): number => {
    let value = 0;
    let shift = 0;
    for (;;) {
      if (at >= bytes.length) throw new Error(`Код колоды оборван: ${code}`);
      const byte = bytes[at++]!;
      value += (byte & 0x7f) * 2 ** shift;
      if ((byte & 0x80) === 0) return value;
      shift += 7;
    }
  };
  const list = (read: () => DeckCard): DeckCard[] => Array.from({ length: next() }, read);

  if (next() !== 0) throw new Error(`Не код колоды: ${code}`);
  const version = next();
  if (version !== VERSION) throw new Error(`Неизвестная версия кода колоды ${version}`);
  const format = next();
  const heroes = Array.from({ length: next() }, next);
  const cards = [
    ...list(() => ({ dbfId: next(), count: 1 })),
    ...list(() => ({ dbfId: next(), count: 2 })),
    ...list(() => ({ dbfId: next(), count: next() })),
  ];
  return { format, heroes, cards };
}

/** The deck code of a deck (what the game writes); used to make codes for decks we know. */
export function encodeDeckCode(deck: DecodedDeck): string {
  const bytes: number[] = [];
  const put = (value: number) => {
    let rest = value;
    while (rest >= 0x80) {
      bytes.push((rest % 0x80) | 0x80);
      rest = Math.floor(rest / 0x80);
    }
    bytes.push(rest);
  };
  const byCount = (test: (count: number) => boolean) =>
    deck.cards.filter((card) => test(card.count)).sort((a, b) => a.dbfId - b.dbfId);
  put(0);
  put(VERSION);
  put(deck.format);
  put(deck.heroes.length);
  deck.heroes.forEach(put);
  for (const count of [1, 2]) {
    const cards = byCount((n) => n === count);
    put(cards.length);
    for (const card of cards) put(card.dbfId);
  }
  const more = byCount((n) => n > 2);
  put(more.length);
  for (const card of more) {
    put(card.dbfId);
    put(card.count);
  }
  return btoa(String.fromCharCode(...bytes));
}
