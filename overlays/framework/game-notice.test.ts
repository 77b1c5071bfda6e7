import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ref } from 'vue';
import { installBridgeDouble, type BridgeDouble } from '../../ui/bridge/double';
import { useGameNotice } from './game-notice';

let bridge: BridgeDouble;
const logged = () => bridge.argsOf('app_log');

beforeEach(() => {
  vi.useFakeTimers();
  bridge = installBridgeDouble('overlay', { app_log: () => null });
});
afterEach(() => vi.useRealTimers());

describe('game notice', () => {
  it('a cut-off log wins over a pending restart; the restart flag is asked at once and every 5 s', async () => {
    const answers: (boolean | Error)[] = [
      false,
      true,
      new Error('нет ответа'),
      new Error('нет ответа'),
      false,
    ];
    let asked = 0;
    bridge.handle('log_config_restart_needed', () => {
      const answer = answers[asked++];
      if (answer instanceof Error) throw answer;
      return answer;
    });
    const logCapped = ref(false);
    const { notice, stop } = useGameNotice(logCapped);
    const seen: (string | null)[] = [];
    const look = () => seen.push(notice.value ? `${notice.value.kind} ${notice.value.key}` : null);

    await vi.advanceTimersByTimeAsync(0);
    look();
    await vi.advanceTimersByTimeAsync(4999);
    expect(asked).toBe(1);
    await vi.advanceTimersByTimeAsync(1);
    look();
    logCapped.value = true;
    look();
    logCapped.value = false;
    await vi.advanceTimersByTimeAsync(5000); // a failed check keeps the last answer
    look();
    await vi.advanceTimersByTimeAsync(10000);
    look();
    expect(seen).toEqual([
      null,
      'status notice.logConfigUpdated',
      'error notice.logCapped',
      'status notice.logConfigUpdated',
      null,
    ]);
    expect(logged()).toEqual([{ level: 'error', text: 'log_config_restart_needed: нет ответа' }]);
    stop();
    await vi.advanceTimersByTimeAsync(20000);
    expect(asked).toBe(5);
  });
});
