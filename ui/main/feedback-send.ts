// The feedback form of the main window and its sending: the message goes out on behalf of the account,
// with the program's version, the install id and the game's logs attached.
import { computed, ref } from 'vue';
import { appLog, errorMessage } from '../app/program-log';
import { programVersion } from '../bridge';
import { call } from '../bridge/commands';
import { account, forget } from '../service/account';
import { ApiError, type Account } from '../service/api';
import { feedback, type Feedback } from '../service/endpoints';
import { errorNote } from '../service/error-note';
import { installId } from '../report/install-id';

export const MESSAGE_MAX = 2000;
export const CONTACT_MAX = 200;

export interface FeedbackDeps {
  account(): Promise<Account | null>;
  forget(account: Account): Promise<void>;
  latestPowerLog(): Promise<string | null>;
  feedbackLogs(powerLog: string | null): Promise<unknown>;
  send(account: Account, sent: Feedback): Promise<unknown>;
  version(): Promise<string>;
  installId(): string;
  log(level: 'warn' | 'error', text: string): void;
}

export const programFeedbackDeps: FeedbackDeps = {
  account,
  forget,
  latestPowerLog: () => call('latest_power_log'),
  feedbackLogs: (powerLog) => call('feedback_logs', { powerLog }),
  send: feedback,
  version: programVersion,
  installId: () => installId(),
  log: (level, text) => void appLog(level, text),
};

export function createFeedbackForm(deps: FeedbackDeps = programFeedbackDeps) {
  const message = ref('');
  const contact = ref('');
  const sending = ref(false);
  const sent = ref(false);
  const error = ref('');
  const canSend = computed(() => message.value.trim() !== '' && !sending.value);

  /** Sends the form; answers whether it went out. */
  async function send(): Promise<boolean> {
    if (!canSend.value) return false;
    sent.value = false;
    error.value = '';
    sending.value = true;
    let sender: Account | null = null;
    try {
      sender = await deps.account();
      if (!sender) throw new Error('Подключите аккаунт — отзыв уходит от его имени');
      let powerLog: string | null = null;
      try {
        powerLog = await deps.latestPowerLog();
      } catch (failure) {
        deps.log('warn', `Отзыв уходит без логов игры: ${errorMessage(failure)}`);
      }
      const attachments = await deps.feedbackLogs(powerLog);
      const trimmedContact = contact.value.trim().slice(0, CONTACT_MAX);
      await deps.send(sender, {
        message: message.value.trim().slice(0, MESSAGE_MAX),
        ...(trimmedContact ? { contact: trimmedContact } : {}),
        version: await deps.version(),
        installId: deps.installId(),
        attachments,
      });
      sent.value = true;
      message.value = '';
      return true;
    } catch (failure) {
      if (sender && failure instanceof ApiError && failure.status === 401) {
        await deps.forget(sender).catch(() => {});
      }
      error.value = errorNote('errors.feedbackFailed', failure);
      return false;
    } finally {
      sending.value = false;
    }
  }

  return { message, contact, sending, sent, error, canSend, send };
}

export type FeedbackForm = ReturnType<typeof createFeedbackForm>;
