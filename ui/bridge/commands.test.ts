import { describe, expect, it } from 'vitest';
import { CommandError } from './index';
import { call } from './commands';
import { installBridgeDouble } from './double';

describe('the command table', () => {
  it('answers what the table promises', async () => {
    installBridgeDouble('main', {
      token_get: (args) => (args.intl ? 'intl' : null),
      read_log: () => ({ text: 'D 1\n', offset: 4, reset: false }),
      deck_picks: () => [{ time: '20:16:00', name: 'Охотник', code: 'AAE' }],
    });
    expect(await call('token_get', { intl: true })).toBe('intl');
    expect(await call('token_get')).toBeNull();
    expect(await call('read_log', { path: 'p', offset: 0, max: 4 })).toEqual({
      text: 'D 1\n',
      offset: 4,
      reset: false,
    });
    expect(await call('deck_picks', { powerLog: 'p' })).toHaveLength(1);
  });

  it.each([
    ['token_get', 5, 'текст или null'],
    [
      'read_log',
      { text: 'x', offset: -1, reset: false },
      '{text: текст, offset: целое число от 0, reset: true или false}',
    ],
    ['deck_picks', [{ time: '1', name: 'n' }], 'список ({time: текст, name: текст, code: текст})'],
    ['app_crashed_last_time', 'yes', 'true или false'],
  ] as const)('refuses an answer of %s that breaks the table', async (name, answer, expected) => {
    installBridgeDouble('main', { [name]: () => answer });
    const failure = await call(name as 'token_get').catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(CommandError);
    expect(failure).toMatchObject({
      command: name,
      code: 'bad_message',
      message: `Неверный ответ команды ${name}: нужно ${expected}`,
    });
  });

  it("passes the back end's failure on with its code", async () => {
    installBridgeDouble('main', {
      store_write: () => {
        throw new Error('{"code":"bad_arguments","text":"Недопустимое имя записи: \\"a/b\\""}');
      },
    });
    await expect(call('store_write', { name: 'a/b', json: '1' })).rejects.toMatchObject({
      code: 'bad_arguments',
      message: 'Недопустимое имя записи: "a/b"',
    });
  });
});
