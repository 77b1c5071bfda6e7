import { describe, expect, it } from 'vitest';
import { catalogues } from './catalogue';
import { LANGUAGES } from './languages';
import { parseMessage } from './message-format';

function flatten(tree: object, prefix = ''): Map<string, unknown> {
  const entries = new Map<string, unknown>();
  for (const [name, value] of Object.entries(tree)) {
    const key = prefix + name;
    if (typeof value === 'object' && value !== null) {
      for (const [inner, text] of flatten(value, `${key}.`)) entries.set(inner, text);
    } else {
      entries.set(key, value);
    }
  }
  return entries;
}

const flat = Object.fromEntries(LANGUAGES.map(({ code }) => [code, flatten(catalogues[code])]));
const reference = flat.ru!;

function placeholdersOfForms(text: string): string[][] {
  return parseMessage(text).map((form) =>
    form.flatMap((segment) => (typeof segment === 'string' ? [] : [segment.name])).sort(),
  );
}

describe('message catalogue', () => {
  it('has 241 keys in 24 groups', () => {
    expect(reference.size).toBe(241);
    expect(Object.keys(catalogues.ru)).toHaveLength(24);
  });

  it.each(LANGUAGES.map(({ code }) => code))(
    '%s has exactly the Russian keys, all non-empty texts',
    (code) => {
      const messages = flat[code]!;
      expect([...messages.keys()].sort()).toEqual([...reference.keys()].sort());
      for (const [key, text] of messages) {
        expect(typeof text === 'string' && text.trim().length > 0, `${code} ${key}`).toBe(true);
      }
    },
  );

  it('fills the same placeholders in every language and every plural form', () => {
    for (const key of reference.keys()) {
      const expected = placeholdersOfForms(reference.get(key) as string)[0];
      for (const { code } of LANGUAGES) {
        for (const form of placeholdersOfForms(flat[code]!.get(key) as string)) {
          expect(form, `${code} ${key}`).toEqual(expected);
        }
      }
    }
  });

  it('gives Spanish and Japanese the English plural forms, Russian one to three', () => {
    for (const key of reference.keys()) {
      const english = parseMessage(flat.en!.get(key) as string).length;
      expect(parseMessage(flat.es!.get(key) as string), `es ${key}`).toHaveLength(english);
      expect(parseMessage(flat.ja!.get(key) as string), `ja ${key}`).toHaveLength(english);
      expect(parseMessage(reference.get(key) as string).length, `ru ${key}`).toBeLessThanOrEqual(3);
    }
  });

  it('has no stray braces or half-written separators', () => {
    for (const { code } of LANGUAGES) {
      for (const [key, text] of flat[code]!) {
        const literal = parseMessage(text as string)
          .flat()
          .filter((segment) => typeof segment === 'string')
          .join('');
        expect(literal, `${code} ${key}`).not.toMatch(/[{}]/);
        expect(text as string, `${code} ${key}`).not.toMatch(/(^|[^ ])\|| \|(?! )/);
      }
    }
  });
});
