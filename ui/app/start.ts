// Start-up shared by both documents: error logging first, then the language, the memory gate, the
// service's cached documents and the overlay settings, then the Vue app.
import { createApp, type App, type Component } from 'vue';
import '../../assets/styles/fonts.css';
import '../../assets/styles/theme.css';
import { windowLabel } from '../bridge';
import { chooseLanguage, i18n, labelTrayMenu, setLanguage } from '../i18n';
import { startMemoryGate } from '../service/memory-gate';
import { cardBase, featureSwitches, refreshWhenRunning, statisticsPack } from '../service/service-data';
import { loadOverlaySettings } from '../settings/overlay-settings';
import { restoreWindowPlace, saveWindowPlace } from '../settings/window-place';
import { componentErrorText, installErrorHandlers } from './error-handlers';
import { gameWindow } from './game-window';
import { appLog, errorMessage } from './program-log';

interface DocumentGlobals {
  /** The saved language, set by the back end's start script when the user chose one. */
  __VANTREL_LANG__?: unknown;
}

/** The documents that keep the statistics pack and the card base from the start and follow the game. */
const DATA_WINDOWS = new Set(['main', 'board', 'overlay', 'lobby', 'combat']);

/** The service data and settings every document needs before it shows anything. */
async function startAppData(label: string): Promise<void> {
  startMemoryGate().catch(
    (error: unknown) => void appLog('error', `Чтение памяти игры не включилось: ${errorMessage(error)}`),
  );
  featureSwitches();
  if (DATA_WINDOWS.has(label)) {
    statisticsPack();
    cardBase().start();
    refreshWhenRunning(gameWindow().running);
  }
  if (label === 'main') {
    void restoreWindowPlace(label);
    saveWindowPlace(document, label);
  }
  await loadOverlaySettings();
}

export async function startDocument(root: Component, selector = '#app'): Promise<App> {
  installErrorHandlers(window);

  const language = chooseLanguage(
    (window as DocumentGlobals).__VANTREL_LANG__,
    navigator.languages ?? [],
    navigator.language,
  );
  setLanguage(language);
  document.documentElement.lang = language;

  const label = windowLabel();
  await startAppData(label);

  const app = createApp(root);
  app.config.errorHandler = (error, _instance, info) => {
    console.error(error);
    void appLog('error', componentErrorText(error, info));
  };
  app.use(i18n);
  app.mount(selector);

  if (label === 'main') void labelTrayMenu();
  return app;
}
