// The four UI languages. The language is fixed for a run; it also picks the service install.

export type LanguageCode = 'ru' | 'en' | 'es' | 'ja';
export type Install = 'ru' | 'intl';

export interface Language {
  code: LanguageCode;
  install: Install;
  /** Locale of numbers and dates. */
  locale: string;
  /** Name in the language menu, in the language itself. */
  name: string;
  short: string;
  /** Country whose flag stands for the language (ISO 3166 code). */
  flag: 'RU' | 'US' | 'ES' | 'JP';
}

/** In the order of the language menu. */
export const LANGUAGES: readonly Language[] = [
  { code: 'ru', install: 'ru', locale: 'ru-RU', name: 'Русский', short: 'RU', flag: 'RU' },
  { code: 'en', install: 'intl', locale: 'en-US', name: 'English', short: 'EN', flag: 'US' },
  { code: 'es', install: 'intl', locale: 'es-ES', name: 'Español', short: 'ES', flag: 'ES' },
  { code: 'ja', install: 'intl', locale: 'ja-JP', name: '日本語', short: 'JP', flag: 'JP' },
];

export function isLanguageCode(value: unknown): value is LanguageCode {
  return LANGUAGES.some((language) => language.code === value);
}

export function languageOf(code: LanguageCode): Language {
  return LANGUAGES.find((language) => language.code === code)!;
}

// Languages whose speakers get the Russian UI rather than English.
const RUSSIAN_READERS = new Set(['ru', 'be', 'kk', 'ky']);

function primarySubtag(tag: string): string {
  return tag.toLowerCase().split(/[-_]/)[0] ?? '';
}

/**
 * The language of a document: the saved choice the back end put into the window when it is one of
 * ours, else the system's preferred languages (`preferred`, or `single` when that list is empty).
 */
export function chooseLanguage(saved: unknown, preferred: readonly string[], single?: string): LanguageCode {
  if (isLanguageCode(saved)) return saved;
  const tags = preferred.length > 0 ? preferred : single ? [single] : [];
  const primaries = tags.map(primarySubtag);
  if (primaries.some((primary) => RUSSIAN_READERS.has(primary))) return 'ru';
  const first = primaries[0];
  return first === 'es' || first === 'ja' ? first : 'en';
}
