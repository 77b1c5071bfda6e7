// The main window's log-settings line: `log_config_ensure` when the window starts and each time the game
// starts running. Its errors (the game's log settings, a desktop that does not composite) are shown as
// one line joined by ". "; the back end's watcher can also report that it lost track of the settings.
// Whether the game must be restarted for settings it has not read yet is asked every 5 s, and at once
// after the settings were fixed.
import { ref, watch, type Ref } from 'vue';
import { listen } from '../bridge';
import { appLog, errorMessage } from '../app/program-log';
import { timeoutPoll } from '../app/timeout-poll';
import { call } from '../bridge/commands';
import { t } from '../i18n';
import { errorNote } from '../service/error-note';

export interface LogSettingsWatch {
  /** The text shown, or null when the settings are in order. */
  error: Ref<string | null>;
  /** The game must be restarted to read its new log settings. */
  restartNeeded: Ref<boolean>;
  stop(): void;
}

export const RESTART_ASK_MS = 5_000;

export function watchLogSettings(running: Ref<boolean>): LogSettingsWatch {
  const error = ref<string | null>(null);
  const restartNeeded = ref(false);
  const askRestart = timeoutPoll(async (current) => {
    try {
      const needed = await call('log_config_restart_needed');
      if (current()) restartNeeded.value = needed;
    } catch (failure) {
      void appLog('error', `log_config_restart_needed: ${errorMessage(failure)}`);
    }
  }, RESTART_ASK_MS);
  askRestart.start();
  let latest = 0;
  const ensure = async () => {
    const request = ++latest;
    try {
      const report = await call('log_config_ensure');
      if (request === latest) error.value = report.errors.length > 0 ? report.errors.join('. ') : null;
      if (report.fixed.length > 0) askRestart.start();
    } catch (failure) {
      if (request === latest) error.value = errorNote('errors.logConfigCheck', failure);
    }
  };
  void ensure();
  const stopRunning = watch(running, (now) => {
    if (now) void ensure();
  });
  const stopLost = listen('log-config-error', () => {
    latest += 1; // a check still under way must not hide this
    error.value = t('errors.logConfigWatch');
  });
  const stopFixed = listen('log-config-fixed', () => askRestart.start());
  return {
    error,
    restartNeeded,
    stop() {
      askRestart.stop();
      stopRunning();
      stopLost();
      stopFixed();
    },
  };
}
