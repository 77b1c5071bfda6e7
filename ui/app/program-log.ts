// Lines from the documents to the program log, written by the back end with the window's label.
import { call } from '../bridge/commands';

/** The text of a failure of any kind: an Error's message, else the value as text. */
export function errorMessage(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/** Writes one line; never fails: when the back end cannot take it, the line goes to the console. */
export async function appLog(level: string, text: string): Promise<void> {
  try {
    await call('app_log', { level, text });
  } catch (error) {
    console.error('Журнал программы не пишется:', error, text);
  }
}
