// Changing the UI language: the choice is saved for the back end, then the program restarts in it.
import { ref } from 'vue';
import { restartProgram } from '../bridge';
import { call } from '../bridge/commands';
import { appLog, errorMessage } from '../app/program-log';
import type { MessageKey } from './catalogue';
import type { LanguageCode } from './languages';
import { language, logText, t } from './translate';

/** A pick is being saved or the restart was asked for. */
export const languageBusy = ref(false);
/** The failure of the last pick, shown under the language menu; empty when none. */
export const languageError = ref('');

async function fail(key: MessageKey, logLine: string): Promise<void> {
  languageError.value = t(key);
  languageBusy.value = false;
  await appLog('error', logLine);
}

export async function pickLanguage(code: LanguageCode): Promise<void> {
  if (code === language() || languageBusy.value) return;
  languageBusy.value = true;
  languageError.value = '';
  try {
    await call('store_write', { name: 'vantrel.lang', json: JSON.stringify(code) });
  } catch (error) {
    return fail('errors.languageSave', `${logText('errors.languageSave')}: ${errorMessage(error)}`);
  }
  try {
    await restartProgram();
  } catch (error) {
    // Saved, but the program keeps running in the old language until the user restarts it.
    return fail('errors.restartApp', `Программа не перезапустилась в новом языке: ${errorMessage(error)}`);
  }
}
