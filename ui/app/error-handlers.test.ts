import { describe, expect, it, vi } from 'vitest';
import { installBridgeDouble } from '../bridge/double';
import { componentErrorText, rejectionText, uncaughtErrorText } from './error-handlers';
import { appLog } from './program-log';

function errorWithStack(message: string, stack: string): Error {
  const error = new Error(message);
  error.stack = stack;
  return error;
}

describe('error lines', () => {
  it('writes an uncaught error as message, place and stack', () => {
    const error = errorWithStack('boom', 'Error: boom\n    at start (main.js:3:9)');
    expect(
      uncaughtErrorText({
        message: 'Uncaught Error: boom',
        filename: 'vantrel://app/main.js',
        lineno: 3,
        error,
      }),
    ).toBe('Uncaught Error: boom (vantrel://app/main.js:3) Error: boom\n    at start (main.js:3:9)');
    expect(uncaughtErrorText({ message: 'Script error.', filename: '', lineno: 0, error: null })).toBe(
      'Script error. (:0) Script error.',
    );
  });

  it.each<[string, unknown, string]>([
    [
      'an error by its stack',
      errorWithStack('x', 'Error: x\n    at f'),
      'необработанное обещание: Error: x\n    at f',
    ],
    [
      'a frames-only stack after the error',
      errorWithStack('y', 'f@main.js:1:2'),
      'необработанное обещание: Error: y\nf@main.js:1:2',
    ],
    ['a text as it is', 'нет связи', 'необработанное обещание: нет связи'],
    ['an object as JSON', { status: 500 }, 'необработанное обещание: {"status":500}'],
    ['nothing', undefined, 'необработанное обещание: undefined'],
  ])('writes a rejection with %s', (_case, reason, text) => {
    expect(rejectionText(reason)).toBe(text);
  });

  it('names the Vue hook for component errors', () => {
    const error = errorWithStack('bad', 'Error: bad\n    at render');
    expect(componentErrorText(error, 'render function')).toBe(
      'bad (render function) Error: bad\n    at render',
    );
  });
});

describe('appLog', () => {
  it('sends the line to the back end', async () => {
    const bridge = installBridgeDouble('lobby', { app_log: () => null });
    await appLog('warn', 'строка');
    expect(bridge.sent).toEqual([
      { kind: 'invoke', name: 'app_log', args: { level: 'warn', text: 'строка' } },
    ]);
  });

  it('falls back to the console and does not fail when the back end refuses', async () => {
    installBridgeDouble('lobby');
    const console = vi.spyOn(globalThis.console, 'error').mockImplementation(() => {});
    await expect(appLog('error', 'строка')).resolves.toBeUndefined();
    expect(console).toHaveBeenCalledWith('Журнал программы не пишется:', expect.any(Error), 'строка');
    console.mockRestore();
  });
});
