// Errors nothing else caught go to the program log at level "error".
import { appLog } from './program-log';

export interface UncaughtError {
  message: string;
  filename?: string;
  lineno?: number;
  error?: unknown;
}

// WebKit's stacks list only the frames; the error's own text goes first so the line says what failed.
function stackOf(error: unknown): string | undefined {
  if (!(error instanceof Error) || !error.stack) return undefined;
  const heading = String(error);
  return error.stack.startsWith(heading) ? error.stack : `${heading}\n${error.stack}`;
}

/** "message (file:line) stack" for an error that reached the window. */
export function uncaughtErrorText(event: UncaughtError): string {
  const place = `${event.filename ?? ''}:${event.lineno ?? 0}`;
  return `${event.message} (${place}) ${stackOf(event.error) ?? event.message}`;
}

function describe(value: unknown): string {
  if (typeof value === 'string') return value;
  if (value instanceof Error) return String(value);
  if (typeof value === 'object' && value !== null) {
    try {
      return JSON.stringify(value);
    } catch {
      return String(value);
    }
  }
  return String(value);
}

/** The line for a promise rejected with nobody waiting on it. */
export function rejectionText(reason: unknown): string {
  return `необработанное обещание: ${stackOf(reason) ?? describe(reason)}`;
}

/** The line for an error a Vue component threw: Vue names where it happened instead of file and line. */
export function componentErrorText(error: unknown, info: string): string {
  const message = error instanceof Error ? error.message : describe(error);
  return `${message} (${info}) ${stackOf(error) ?? message}`;
}

/** Logs uncaught errors and unhandled rejections of the document. */
export function installErrorHandlers(target: Window): void {
  target.addEventListener('error', (event) => void appLog('error', uncaughtErrorText(event)));
  target.addEventListener('unhandledrejection', (event) => void appLog('error', rejectionText(event.reason)));
}
