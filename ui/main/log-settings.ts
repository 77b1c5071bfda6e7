// The main window's log-settings line: `log_config_ensure` when the window starts and each time the game
// starts running. Its errors (the game's log settings, a desktop that does not composite) are shown as
// one line joined by ". "; the back end's watcher can also report that it lost track of the settings.
import { ref, watch, type Ref } from 'vue';
import { listen } from '../bridge';
import { call } from '../bridge/commands';
import { t } from '../i18n';
import { errorNote } from '../service/error-note';

export interface LogSettingsWatch {
  /** The text shown, or null when the settings are in order. */
  error: Ref<string | null>;
  stop(): void;
}

export function watchLogSettings(running: Ref<boolean>): LogSettingsWatch {
  const error = ref<string | null>(null);
  let latest = 0;
  const ensure = async () => {
    const request = ++latest;
    try {
      const report = await call('log_config_ensure');
      if (request === latest) error.value = report.errors.length > 0 ? report.errors.join('. ') : null;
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
  return {
    error,
    stop() {
      stopRunning();
      stopLost();
    },
  };
}
