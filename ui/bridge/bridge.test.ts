import { describe, expect, it } from 'vitest';
import { CommandError, emit, emitTo, invoke, listen, useTransport, windowLabel } from './index';
import { installBridgeDouble } from './double';
import { webViewTransport } from './transport';

describe('the web view transport', () => {
  it('sends JSON messages and hands over events that arrived before the document listened', async () => {
    const posted: string[] = [];
    const host = {
      __VANTREL_LABEL__: 'lobby',
      __vantrelPending: [['early', { a: 1 }, 'main']] as [string, unknown, string][],
      __vantrelEvent: undefined as undefined | ((e: string, p: unknown, s: string) => void),
      webkit: {
        messageHandlers: {
          vantrel: {
            postMessage: async (message: string) => {
              posted.push(message);
              if (message.includes('"fail"')) throw new Error('Не прочитать x: нет файла');
              if (message.includes('"coded"'))
                throw new Error(
                  '{"code":"bad_arguments","text":"Неверные аргументы команды coded: нет ключа a"}',
                );
              return message.includes('"order"') ? '{"b":1,"a":2}' : '7';
            },
          },
        },
      },
    };
    useTransport(webViewTransport(host));
    const seen: unknown[] = [];
    // The early event was delivered before this listener existed, so only later ones reach it.
    listen('late', (payload, sender) => seen.push([payload, sender]));
    host.__vantrelEvent!('late', [1], 'overlay');

    expect(windowLabel()).toBe('lobby');
    expect(await invoke('store_read', { name: 'x' })).toBe(7);
    expect(Object.keys(await invoke<object>('order'))).toEqual(['b', 'a']);
    expect(JSON.parse(posted[0]!)).toEqual({ kind: 'invoke', name: 'store_read', args: { name: 'x' } });
    await expect(invoke('fail')).rejects.toEqual(new CommandError('fail', 'Не прочитать x: нет файла'));
    // The back end's errors carry a code beside the text.
    const coded = await invoke('coded').catch((error: unknown) => error);
    expect(coded).toBeInstanceOf(CommandError);
    expect(coded).toMatchObject({
      command: 'coded',
      code: 'bad_arguments',
      message: 'Неверные аргументы команды coded: нет ключа a',
    });
    expect(seen).toEqual([[[1], 'overlay']]);
    expect(host.__vantrelPending).toEqual([]);
  });

  it('fails clearly outside the program', async () => {
    useTransport(webViewTransport({}));
    await expect(invoke('app_log')).rejects.toMatchObject({
      code: 'unavailable',
      message: 'Нет связи с программой',
    });
  });
});

describe('the bridge double', () => {
  it('answers commands, loops events back and records what was sent', async () => {
    const bridge = installBridgeDouble('overlay', { token_get: (args) => (args.intl ? 'intl' : 'ru') });
    expect(await invoke('token_get', { intl: true })).toBe('intl');
    await expect(invoke('missing')).rejects.toThrow('Нет такой команды: missing');

    const got: unknown[] = [];
    const stop = listen('overlay-settings', (payload, sender) => got.push([payload, sender]));
    await emit('overlay-settings', { scale: 1 });
    await emitTo('main', 'overlay-settings', 'not for us');
    bridge.deliver('overlay-settings', 'from main');
    stop();
    bridge.deliver('overlay-settings', 'after stop');
    expect(got).toEqual([
      [{ scale: 1 }, 'overlay'],
      ['from main', 'main'],
    ]);
    expect(bridge.sent.map((m) => m.kind)).toEqual(['invoke', 'invoke', 'emit', 'emit']);
  });
});
