// Number, date and size formatting in the current language.
import { hasMessage, language, locale, t } from './translate';

function fixedWithComma(x: number, digits: number): string {
  return x.toFixed(digits).replace('.', ',');
}

function fixed(x: number, digits: number): string {
  return new Intl.NumberFormat(locale(), {
    minimumFractionDigits: digits,
    maximumFractionDigits: digits,
  }).format(x);
}

/** A fraction as a percentage: 0.256 → "25,6%" in Russian, "25.6%" in English. */
export function formatPercent(fraction: number, digits = 1): string {
  const value = fraction * 100;
  return `${language() === 'ru' ? fixedWithComma(value, digits) : fixed(value, digits)}%`;
}

/** A number with exactly `digits` decimals. */
export function formatDecimal(x: number, digits = 2): string {
  return language() === 'ru' ? fixedWithComma(x, digits) : fixed(x, digits);
}

/** A count, thousands shortened: 1234 → "1,2 тыс." in Russian, "1.2K" in English; 999 stays 999. */
export function formatCount(n: number): string {
  if (n < 1000) return String(n);
  if (language() === 'ru') return `${fixedWithComma(n / 1000, 1)} тыс.`;
  return new Intl.NumberFormat(locale(), { notation: 'compact', maximumFractionDigits: 1 }).format(n);
}

/** A tribe's name ("BEAST" → "Звери"); a tribe the catalogue does not know keeps its code. */
export function tribeName(code: string): string {
  const key = `tribes.${code}`;
  return hasMessage(key) ? t(key) : code;
}

/** Day, month, hour and minute; `short` gives "16.12, 14:05"-like numeric forms, else the month's name. */
export function formatDateTime(time: number | Date, short = false): string {
  return new Intl.DateTimeFormat(locale(), {
    day: short ? '2-digit' : 'numeric',
    month: short ? '2-digit' : 'long',
    hour: '2-digit',
    minute: '2-digit',
  }).format(time);
}

/** A size in bytes as megabytes with one decimal: "12,3 МБ". */
export function formatMegabytes(bytes: number): string {
  return t('common.megabytes', { value: fixed(bytes / 1048576, 1) });
}

export type PlacementClass = 'text-place-strong' | 'text-place-mid' | 'text-place-weak';

/** Colour class of an average placement; duos have four places instead of eight. */
export function placementClass(average: number, duos = false): PlacementClass {
  const [strong, weak] = duos ? [2.3, 2.6] : [3.6, 4.2];
  if (average <= strong) return 'text-place-strong';
  if (average >= weak) return 'text-place-weak';
  return 'text-place-mid';
}
