import { afterEach, describe, expect, it } from 'vitest';
import {
  formatCount,
  formatDateTime,
  formatDecimal,
  formatMegabytes,
  formatPercent,
  placementClass,
  tribeName,
} from './format';
import type { LanguageCode } from './languages';
import { setLanguage } from './translate';

afterEach(() => setLanguage('ru'));

describe('formatters', () => {
  it.each<[LanguageCode, number, string]>([
    ['ru', 1234, '1,2 тыс.'],
    ['ru', 999, '999'],
    ['ru', 1000, '1,0 тыс.'],
    ['en', 1234, '1.2K'],
    ['en', 999, '999'],
    ['en', 15_000, '15K'],
    ['es', 999, '999'],
  ])('%s count %i → %s', (code, n, text) => {
    setLanguage(code);
    expect(formatCount(n)).toBe(text);
  });

  it.each<[LanguageCode, string, string, string]>([
    ['ru', '25,6%', '3,14', '12,3 МБ'],
    ['en', '25.6%', '3.14', '12.3 MB'],
    ['es', '25,6%', '3,14', '12,3 MB'],
  ])('%s percent, decimal and megabytes', (code, percent, decimal, megabytes) => {
    setLanguage(code);
    expect(formatPercent(0.2563)).toBe(percent);
    expect(formatDecimal(3.14159)).toBe(decimal);
    expect(formatMegabytes(12.3 * 1048576)).toBe(megabytes);
  });

  it('keeps exactly the asked decimals', () => {
    expect(formatPercent(0.5, 0)).toBe('50%');
    expect(formatPercent(1 / 3, 2)).toBe('33,33%');
    setLanguage('en');
    expect(formatDecimal(2, 2)).toBe('2.00');
    expect(formatPercent(0.5, 2)).toBe('50.00%');
  });

  it('names tribes in the UI language and keeps unknown codes', () => {
    expect(tribeName('BEAST')).toBe('Звери');
    setLanguage('es');
    expect(tribeName('QUILBOAR')).toBe('Jabaespines');
    expect(tribeName('KOBOLD')).toBe('KOBOLD');
  });

  it('writes date and time with two-digit hours and minutes, short or with the month name', () => {
    const time = new Date(2024, 0, 5, 9, 7);
    expect(formatDateTime(time, true)).toMatch(/^05\.01,? 09:07$/);
    expect(formatDateTime(time)).toMatch(/^5 января.* 09:07$/);
    setLanguage('en');
    expect(formatDateTime(time.getTime())).toMatch(/January 5.*09:07/);
  });

  it.each<[number, boolean, string]>([
    [3.6, false, 'text-place-strong'],
    [3.61, false, 'text-place-mid'],
    [4.19, false, 'text-place-mid'],
    [4.2, false, 'text-place-weak'],
    [2.3, true, 'text-place-strong'],
    [2.45, true, 'text-place-mid'],
    [2.6, true, 'text-place-weak'],
  ])('average %f (duos %s) → %s', (average, duos, name) => {
    expect(placementClass(average, duos)).toBe(name);
  });
});
