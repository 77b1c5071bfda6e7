import { beforeEach, describe, expect, it } from 'vitest';
import { nextTick, ref } from 'vue';
import { installBridgeDouble, type BridgeDouble } from '../bridge/double';
import { setLanguage } from '../i18n/translate';
import { watchLogSettings } from './log-settings';

const settle = () => new Promise((done) => setTimeout(done, 0));

let bridge: BridgeDouble;
beforeEach(() => {
  setLanguage('ru');
  bridge = installBridgeDouble('main', { app_log: () => null });
});

describe('the log-settings line of the main window', () => {
  it('shows the check’s errors at start and checks again each time the game starts', async () => {
    const reports: ({ fixed: string[]; errors: string[] } | Error)[] = [
      { fixed: [], errors: ['Hearthstone не найден', 'Рабочий стол не работает с прозрачными окнами'] },
      new Error('диск пропал'),
      { fixed: ['/prefix/log.config'], errors: [] },
    ];
    bridge.handle('log_config_ensure', () => {
      const next = reports.shift()!;
      if (next instanceof Error) throw next;
      return next;
    });
    const running = ref(false);
    const { error, stop } = watchLogSettings(running);
    await settle();
    expect(error.value).toBe('Hearthstone не найден. Рабочий стол не работает с прозрачными окнами');

    running.value = true;
    await nextTick();
    await settle();
    expect(error.value).toBe(
      'Не удалось проверить настройки логов Hearthstone — подсказки и трекер могут не работать',
    );
    expect(bridge.argsOf('app_log')).toEqual([
      {
        level: 'error',
        text: 'Не удалось проверить настройки логов Hearthstone — подсказки и трекер могут не работать: диск пропал',
      },
    ]);

    running.value = false; // only a start of the game checks again
    await nextTick();
    await settle();
    expect(bridge.argsOf('log_config_ensure')).toHaveLength(2);
    running.value = true;
    await nextTick();
    await settle();
    expect(error.value).toBeNull();

    stop();
    running.value = false;
    await nextTick();
    running.value = true;
    await nextTick();
    await settle();
    expect(bridge.argsOf('log_config_ensure')).toHaveLength(3);
  });

  it('says so when the back end lost track of the settings, over a check still under way', async () => {
    let answer: (report: { fixed: string[]; errors: string[] }) => void = () => {};
    bridge.handle('log_config_ensure', () => new Promise((done) => (answer = done)));
    const { error } = watchLogSettings(ref(false));
    await settle();
    bridge.deliver('log-config-error', 'нет доступа к папке', '');
    expect(error.value).toBe(
      'Программа не уследила за настройками логов Hearthstone — перезапустите программу',
    );
    answer({ fixed: [], errors: [] });
    await settle();
    expect(error.value).toBe(
      'Программа не уследила за настройками логов Hearthstone — перезапустите программу',
    );
  });
});
