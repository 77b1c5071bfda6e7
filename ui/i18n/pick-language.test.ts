import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { useTransport } from '../bridge';
import { installBridgeDouble, type BridgeDouble } from '../bridge/double';
import { languageBusy, languageError, pickLanguage } from './pick-language';
import { setLanguage } from './translate';
import { labelTrayMenu } from './tray-texts';

let bridge: BridgeDouble;

beforeEach(() => {
  bridge = installBridgeDouble('main', {
    app_log: () => null,
    store_write: () => null,
    tray_texts: () => null,
  });
  languageBusy.value = false;
  languageError.value = '';
});
afterEach(() => setLanguage('ru'));

const logLines = () =>
  bridge.sent.flatMap((message) =>
    message.kind === 'invoke' && message.name === 'app_log' ? [message.args] : [],
  );

describe('pickLanguage', () => {
  it('ignores the current language', async () => {
    await pickLanguage('ru');
    expect(bridge.sent).toEqual([]);
    expect(languageBusy.value).toBe(false);
  });

  it('saves the code as JSON text, then restarts, staying busy', async () => {
    const pick = pickLanguage('en');
    expect(languageBusy.value).toBe(true);
    await pickLanguage('ja');
    await pick;
    expect(bridge.sent).toEqual([
      { kind: 'invoke', name: 'store_write', args: { name: 'vantrel.lang', json: '"en"' } },
      { kind: 'restart' },
    ]);
    expect(languageBusy.value).toBe(true);
  });

  it('shows errors.languageSave, logs the cause and does not restart when saving fails', async () => {
    bridge.handle('store_write', () => {
      throw new Error('Не записать vantrel.lang.json: диск полон');
    });
    await pickLanguage('es');
    expect(languageError.value).toBe('Язык не сохранился');
    expect(languageBusy.value).toBe(false);
    expect(bridge.sent.some((message) => message.kind === 'restart')).toBe(false);
    expect(logLines()).toEqual([
      { level: 'error', text: 'Язык не сохранился: Не записать vantrel.lang.json: диск полон' },
    ]);
  });

  it('asks for a manual restart when the program cannot restart itself', async () => {
    useTransport({
      label: 'main',
      connect: () => {},
      async post(message) {
        bridge.sent.push(message);
        if (message.kind === 'restart') throw new Error('перезапуск не удался');
        return null;
      },
    });
    await pickLanguage('en');
    expect(languageError.value).toBe('Перезапустите программу.');
    expect(languageBusy.value).toBe(false);
    expect(logLines()).toEqual([
      { level: 'error', text: 'Программа не перезапустилась в новом языке: перезапуск не удался' },
    ]);
  });
});

describe('labelTrayMenu', () => {
  it('leaves the Russian tray alone', async () => {
    await labelTrayMenu();
    expect(bridge.sent).toEqual([]);
  });

  it('relabels the tray in the UI language', async () => {
    setLanguage('es');
    await labelTrayMenu();
    expect(bridge.sent).toEqual([
      { kind: 'invoke', name: 'tray_texts', args: { show: 'Mostrar', quit: 'Salir' } },
    ]);
  });

  it('logs a failure', async () => {
    setLanguage('en');
    bridge.handle('tray_texts', () => {
      throw new Error('меню недоступно');
    });
    await labelTrayMenu();
    expect(logLines()).toEqual([{ level: 'error', text: 'Меню трея не подписано: меню недоступно' }]);
  });
});
