// The daily greeting and the install id it carries.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { freshDocument, json } from '../service/testing';

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const DAY = 24 * 3600 * 1000;

async function startProgram(storedId: string | null, status: { hello: number }) {
  const doc = await freshDocument(
    'ru',
    {
      token_get: (args) => (args.intl ? null : 'tok'),
      app_crashed_last_time: () => true,
    },
    (request) => (request.url.endsWith('/app/hello') ? json(status.hello, {}) : json(404, {})),
  );
  if (storedId !== null) localStorage.setItem('vantrel.install', storedId);
  const bridge = await import('../bridge');
  const inner = bridge.currentTransport();
  bridge.useTransport({
    label: inner.label,
    connect: (sink) => inner.connect(sink),
    post: (message) => (message.kind === 'app-version' ? Promise.resolve('1.4.0') : inner.post(message)),
  });
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval'] });
  const console = vi.spyOn(globalThis.console, 'error').mockImplementation(() => {});
  const { startGreeting } = await import('./greeting');
  const greeting = startGreeting();
  await vi.advanceTimersByTimeAsync(0);
  const hellos = () => doc.requests.filter((r) => r.url.endsWith('/app/hello'));
  return { ...doc, greeting, console, hellos };
}

describe('the greeting', () => {
  it('reports the crash until a greeting got through, asking about it once, then greets daily', async () => {
    const status = { hello: 500 };
    const program = await startProgram(null, status);
    expect(program.console).toHaveBeenCalledWith('Приветствие серверу не ушло:', expect.anything());

    status.hello = 200;
    await vi.advanceTimersByTimeAsync(DAY);
    await vi.advanceTimersByTimeAsync(DAY);
    const [failed, first, second] = program.hellos().map((r) => JSON.parse(r.body!));
    const id = localStorage.getItem('vantrel.install');
    expect(id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(failed).toEqual({ installId: id, version: '1.4.0', crashed: true });
    expect(first).toEqual({ installId: id, version: '1.4.0', crashed: true });
    expect(second).toEqual({ installId: id, version: '1.4.0' });
    expect(program.hellos()[1]!.headers.Authorization).toBe('Bearer tok');
    expect(program.double.argsOf('app_crashed_last_time')).toHaveLength(1);
    program.greeting.stop();
  });

  it('keeps the install id it was given', async () => {
    const id = '0c6f4b8e-2d1a-4c3b-9e5f-7a8b9c0d1e2f';
    const program = await startProgram(id, { hello: 200 });
    expect(JSON.parse(program.hellos()[0]!.body!).installId).toBe(id);
    expect(localStorage.getItem('vantrel.install')).toBe(id);
    program.greeting.stop();
  });
});
