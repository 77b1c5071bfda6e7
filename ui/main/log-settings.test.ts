import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { nextTick, ref } from 'vue';
import { installBridgeDouble, type BridgeDouble } from '../bridge/double';
import { setLanguage } from '../i18n/translate';
import { watchLogSettings } from './log-settings';

const settle = () => new Promise((done) => setTimeout(done, 0));

let bridge: BridgeDouble;
beforeEach(() => {
  setLanguage('ru');
  bridge = installBridgeDouble('main', { app_log: () => null, log_config_restart_needed: () => false });
});

afterEach(() => vi.useRealTimers());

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

describe('whether the game must be restarted for new log settings', () => {
  it('is asked at once, every 5 s, after a fix and when the back end fixed them; a failure is logged', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    let needed: boolean | Error = false;
    bridge.handle('log_config_restart_needed', () => {
      if (needed instanceof Error) throw needed;
      return needed;
    });
    let fixed: string[] = [];
    bridge.handle('log_config_ensure', () => ({ fixed, errors: [] }));
    const running = ref(false);
    const { restartNeeded, stop } = watchLogSettings(running);
    const asks = () => bridge.argsOf('log_config_restart_needed').length;
    await vi.advanceTimersByTimeAsync(0);
    expect(asks()).toBe(1);
    expect(restartNeeded.value).toBe(false);

    needed = true;
    await vi.advanceTimersByTimeAsync(4999);
    expect(asks()).toBe(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(asks()).toBe(2);
    expect(restartNeeded.value).toBe(true);

    fixed = ['/prefix/log.config'];
    running.value = true;
    await nextTick();
    await vi.advanceTimersByTimeAsync(0);
    expect(asks()).toBe(3);

    bridge.deliver('log-config-fixed', null, '');
    await vi.advanceTimersByTimeAsync(0);
    expect(asks()).toBe(4);

    needed = new Error('нет ответа');
    await vi.advanceTimersByTimeAsync(5000);
    expect(bridge.argsOf('app_log')).toContainEqual({
      level: 'error',
      text: 'log_config_restart_needed: нет ответа',
    });
    expect(restartNeeded.value).toBe(true);

    stop();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(asks()).toBe(5);
  });
});
