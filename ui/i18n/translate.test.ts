import { afterEach, describe, expect, it } from 'vitest';
import { chooseLanguage, type LanguageCode } from './languages';
import { pluralForm } from './message-format';
import { hasMessage, logText, setLanguage, t } from './translate';

afterEach(() => setLanguage('ru'));

describe('plural forms', () => {
  it.each([
    [1, '1 ход назад'],
    [3, '3 хода назад'],
    [11, '11 ходов назад'],
    [12, '12 ходов назад'],
    [21, '21 ход назад'],
    [22, '22 хода назад'],
    [25, '25 ходов назад'],
    [111, '111 ходов назад'],
    [104, '104 хода назад'],
  ])('Russian %i → %s', (count, text) => {
    expect(t('opponent.turnsAgo', { count })).toBe(text);
  });

  it.each<[LanguageCode, string, string]>([
    ['en', '1 turn ago', '2 turns ago'],
    ['es', 'hace 1 turno', 'hace 2 turnos'],
    ['ja', '1 ターン前', '2 ターン前'],
  ])('%s picks form 0 for 1 and form 1 for 2', (code, one, two) => {
    setLanguage(code);
    expect(t('opponent.turnsAgo', { count: 1 })).toBe(one);
    expect(t('opponent.turnsAgo', { count: 2 })).toBe(two);
  });

  it('takes the count from the third argument when the placeholder has another name', () => {
    setLanguage('en');
    expect(t('comps.games', { games: 1 }, 1)).toBe('1 game');
    expect(t('comps.games', { games: 7 }, 7)).toBe('7 games');
    expect(t('comps.withHero', { games: 1, avg: '3,9' }, 1)).toBe('with your hero, 1 game · avg. 3,9');
  });

  it.each<[LanguageCode, number, number, number]>([
    ['ru', 1, 2, 0],
    ['ru', 5, 2, 1],
    ['en', 0, 3, 0],
    ['en', 1, 3, 1],
    ['en', 9, 3, 2],
    ['ja', 0, 2, 1],
  ])('rule for %s, count %i, %i forms → form %i', (code, count, forms, index) => {
    expect(pluralForm(code, count, forms)).toBe(index);
  });
});

describe('t', () => {
  it('fills named placeholders and keeps trailing spaces', () => {
    expect(t('deck.left', { left: 3, count: 10 })).toBe('Осталось 3 из 10');
    expect(t('update.speed', { speed: '2 МБ' })).toBe('2 МБ/с · ');
    expect(t('errors.gameRead.rating')).toBe('Не читается рейтинг из игры');
  });

  it('leaves a missing parameter visible as its placeholder', () => {
    expect(t('update.failed', { version: '1.2' })).toBe(
      'Обновление до 1.2 не установилось — стоит {current}',
    );
  });

  it('writes log lines in Russian for the Russian UI and in English for the others', () => {
    expect(logText('errors.languageSave')).toBe('Язык не сохранился');
    setLanguage('ja');
    expect(t('errors.languageSave')).toBe('言語を保存できませんでした');
    expect(logText('errors.languageSave')).toBe("The language wasn't saved");
  });

  it('knows messages but not groups or unknown keys', () => {
    expect(hasMessage('tribes.NAGA')).toBe(true);
    expect(hasMessage('tribes')).toBe(false);
    expect(hasMessage('tribes.KOBOLD')).toBe(false);
  });
});

describe('chooseLanguage', () => {
  it.each<[string, unknown, string[], string | undefined, LanguageCode]>([
    ['saved choice wins', 'ja', ['ru-RU'], 'ru-RU', 'ja'],
    ['unknown saved code is ignored', 'de', ['es-ES'], 'es-ES', 'es'],
    ['saved value that is not text is ignored', 42, ['ja-JP'], 'ja-JP', 'ja'],
    ['Belarusian anywhere in the list', undefined, ['be-BY', 'en-US'], 'be-BY', 'ru'],
    ['Kazakh after English', undefined, ['en-US', 'kk_KZ'], 'en-US', 'ru'],
    ['first language decides otherwise', undefined, ['en-GB', 'ja-JP'], 'en-GB', 'en'],
    ['bare ja', undefined, ['ja'], 'ja', 'ja'],
    ['Spanish of Mexico', undefined, ['ES-mx'], 'ES-mx', 'es'],
    ['Portuguese falls back to English', undefined, ['pt-BR'], 'pt-BR', 'en'],
    ['empty list uses the single language', undefined, [], 'ky', 'ru'],
    ['nothing known at all', undefined, [], undefined, 'en'],
  ])('%s', (_case, saved, preferred, single, expected) => {
    expect(chooseLanguage(saved, preferred, single)).toBe(expected);
  });
});
