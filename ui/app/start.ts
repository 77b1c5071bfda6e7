// Start-up shared by both documents: error logging first, then the language, then the Vue app.
import { createApp, type App, type Component } from 'vue';
import '../../assets/styles/fonts.css';
import '../../assets/styles/theme.css';
import { windowLabel } from '../bridge';
import { chooseLanguage, i18n, labelTrayMenu, setLanguage } from '../i18n';
import { componentErrorText, installErrorHandlers } from './error-handlers';
import { appLog } from './program-log';

interface DocumentGlobals {
  /** The saved language, set by the back end's start script when the user chose one. */
  __VANTREL_LANG__?: unknown;
}

export function startDocument(root: Component, selector = '#app'): App {
  installErrorHandlers(window);

  const language = chooseLanguage(
    (window as DocumentGlobals).__VANTREL_LANG__,
    navigator.languages ?? [],
    navigator.language,
  );
  setLanguage(language);
  document.documentElement.lang = language;

  const app = createApp(root);
  app.config.errorHandler = (error, _instance, info) => {
    console.error(error);
    void appLog('error', componentErrorText(error, info));
  };
  app.use(i18n);
  app.mount(selector);

  if (windowLabel() === 'main') void labelTrayMenu();
  return app;
}
