// The catalogue's message form: "{name}" placeholders and plural forms joined by " | ". Messages are
// turned into plain functions here, so nothing is compiled with eval at run time.
import type { LanguageCode } from './languages';

export type Segment = string | { name: string };

const PLURAL_SEPARATOR = ' | ';
const PLACEHOLDER = /\{([A-Za-z_][A-Za-z0-9_]*)\}/g;

/** The plural forms of a message, each a list of literal texts and placeholders. */
export function parseMessage(source: string): Segment[][] {
  return source.split(PLURAL_SEPARATOR).map((form) => {
    const segments: Segment[] = [];
    let last = 0;
    for (const match of form.matchAll(PLACEHOLDER)) {
      if (match.index > last) segments.push(form.slice(last, match.index));
      segments.push({ name: match[1]! });
      last = match.index + match[0].length;
    }
    if (last < form.length) segments.push(form.slice(last));
    return segments;
  });
}

/** Index of the plural form for `count` in a message with `forms` forms. */
export function pluralForm(language: LanguageCode, count: number, forms: number): number {
  const n = Math.abs(count);
  let index: number;
  if (language === 'ru' && forms >= 3) {
    const lastDigit = n % 10;
    const lastTwo = n % 100;
    if (lastDigit === 1 && lastTwo !== 11) index = 0;
    else if (lastDigit >= 2 && lastDigit <= 4 && (lastTwo < 12 || lastTwo > 14)) index = 1;
    else index = 2;
  } else if (forms <= 2) {
    index = n === 1 ? 0 : 1;
  } else {
    index = Math.min(Math.floor(n), 2);
  }
  return Math.min(index, forms - 1);
}

export type Params = Readonly<Record<string, unknown>>;

/** Fills one form; a parameter that was not given stays visible as its placeholder. */
export function fillForm(form: readonly Segment[], value: (name: string) => unknown): string {
  let text = '';
  for (const segment of form) {
    if (typeof segment === 'string') {
      text += segment;
    } else {
      const filled = value(segment.name);
      text += filled === undefined || filled === null ? `{${segment.name}}` : String(filled);
    }
  }
  return text;
}
