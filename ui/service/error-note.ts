// The one rule that turns a failure into a message for the user and a line in the program log.
import { appLog, errorMessage } from '../app/program-log';
import { logText, t, type MessageKey } from '../i18n';
import { ApiError } from './api';

type Params = Parameters<typeof t>[1];

const REPEAT_MS = 60_000;
const lastLogged = new Map<string, number>();

/**
 * The message of `key` for the user. Without an answer from the service it also carries the offline
 * text and logs nothing; any other failure writes "<message of key>: <failure>" to the program log,
 * at most once a minute for the same line.
 */
export function errorNote(key: MessageKey, error: unknown, params: Params = {}): string {
  const text = t(key, params);
  if (error instanceof ApiError && error.status === 0) return `${text}: ${error.message}`;
  const line = `${logText(key, params)}: ${errorMessage(error)}`;
  const now = Date.now();
  for (const [logged, at] of lastLogged) if (now - at >= REPEAT_MS) lastLogged.delete(logged);
  if (!lastLogged.has(line)) {
    lastLogged.set(line, now);
    void appLog('error', line);
  }
  return text;
}
