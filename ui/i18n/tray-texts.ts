import { call } from '../bridge/commands';
import { appLog, errorMessage } from '../app/program-log';
import { language, t } from './translate';

/** The tray menu is labelled in Russian by the back end; the main window relabels it for other languages. */
export async function labelTrayMenu(): Promise<void> {
  if (language() === 'ru') return;
  try {
    await call('tray_texts', { show: t('tray.show'), quit: t('tray.quit') });
  } catch (error) {
    await appLog('error', `Меню трея не подписано: ${errorMessage(error)}`);
  }
}
