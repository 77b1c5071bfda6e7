import { afterEach, describe, expect, it, vi } from 'vitest';
import type { LanguageCode } from '../i18n';
import {
  backendError,
  freshDocument,
  json,
  settle,
  SITES,
  type HttpHandler,
  type SentRequest,
} from './testing';

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

type Vault = Map<'ru' | 'intl', string>;

/** A document whose vault commands keep tokens in `vault` and whose service knows `users` by token. */
async function signInDocument(
  code: LanguageCode,
  vault: Vault,
  users: Record<string, string> = {},
  more: HttpHandler = () => json(404, {}),
) {
  const calls: string[] = [];
  const which = (args: Record<string, unknown>) => (args.intl ? 'intl' : 'ru');
  const doc = await freshDocument(
    code,
    {
      token_get: (args) => (calls.push(`get ${which(args)}`), vault.get(which(args)) ?? null),
      token_set: (args) => (
        calls.push(`set ${which(args)}`),
        void vault.set(which(args), String(args.token))
      ),
      token_forget: (args) => (calls.push(`forget ${which(args)}`), void vault.delete(which(args))),
      local_storage_clear: () => (calls.push('clear local storage'), localStorage.clear(), null),
    },
    (request) => {
      if (request.url.endsWith('/app/me')) {
        const token = request.headers.Authorization?.replace('Bearer ', '') ?? '';
        const name = users[`${request.url.startsWith(SITES.ru) ? 'ru' : 'intl'}:${token}`];
        return name ? json(200, { name }) : json(401, { message: 'токен не действует' });
      }
      return more(request);
    },
  );
  return { ...doc, calls };
}

describe('the stored token', () => {
  it('moves an old local-storage token into the vault as a ru token before anything reads tokens', async () => {
    const vault: Vault = new Map([['intl', 'intl-old']]);
    const doc = await signInDocument('en', vault, { 'ru:legacy': 'Лазерхог' });
    localStorage.setItem('vantrel.token', 'legacy');
    localStorage.setItem('vantrel.install', 'a3f1c2d4-0000-4000-8000-000000000001');
    localStorage.setItem('vantrel.pins', '{"cards":["BG_x"]}');
    expect(await doc.service.account()).toEqual({ token: 'intl-old', install: 'intl' });
    expect(doc.calls).toEqual(['set ru', 'clear local storage', 'get intl']);
    expect(vault.get('ru')).toBe('legacy');
    expect(localStorage.getItem('vantrel.token')).toBeNull();
    // The storage file goes, what else the documents keep there stays.
    expect(localStorage.getItem('vantrel.install')).toBe('a3f1c2d4-0000-4000-8000-000000000001');
    expect(localStorage.getItem('vantrel.pins')).toBe('{"cards":["BG_x"]}');
  });

  it('keeps an old token in local storage when the vault refuses it', async () => {
    const doc = await signInDocument('ru', new Map());
    doc.double.handle('token_set', () => {
      throw new Error('хранилище закрыто');
    });
    localStorage.setItem('vantrel.token', 'legacy');
    await expect(doc.service.account()).rejects.toThrow();
    expect(localStorage.getItem('vantrel.token')).toBe('legacy');
  });

  it('uses the current install first and keeps only that token after a successful check', async () => {
    const vault: Vault = new Map([
      ['ru', 'tok-ru'],
      ['intl', 'tok-intl'],
    ]);
    const doc = await signInDocument('ru', vault, { 'ru:tok-ru': 'Аня', 'intl:tok-intl': 'Ann' });
    await doc.service.restore();
    expect(doc.service.user.value).toEqual({ name: 'Аня' });
    expect([...vault]).toEqual([['ru', 'tok-ru']]);
    expect(doc.service.checking.value).toBe(false);
  });

  it('signs in on the ru install with the UI in English when only a ru token is stored', async () => {
    const vault: Vault = new Map([['ru', 'tok-ru']]);
    const doc = await signInDocument('en', vault, { 'ru:tok-ru': 'Аня' });
    await doc.service.restore();
    expect(await doc.service.account()).toEqual({ token: 'tok-ru', install: 'ru' });
    expect(doc.requests.map((r) => r.url)).toEqual([`${SITES.ru}/api/app/me`]);
  });

  it('forgets a rejected token at start and tries the other install', async () => {
    const vault: Vault = new Map([
      ['ru', 'revoked'],
      ['intl', 'tok-intl'],
    ]);
    const doc = await signInDocument('ru', vault, { 'intl:tok-intl': 'Ann' });
    await doc.service.restore();
    expect(doc.service.user.value).toEqual({ name: 'Ann' });
    expect([...vault]).toEqual([['intl', 'tok-intl']]);
  });

  it('keeps the token when the service does not answer at start', async () => {
    const vault: Vault = new Map([['ru', 'tok-ru']]);
    const doc = await signInDocument('ru', vault);
    doc.state.http = () => {
      throw backendError('no_answer', 'Сервер не ответил: Connection refused');
    };
    await expect(doc.service.restore()).rejects.toHaveProperty('status', 0);
    expect(vault.get('ru')).toBe('tok-ru');
    expect(doc.service.user.value).toBeNull();
    expect(doc.service.checking.value).toBe(false);
  });

  it('a 401 on a signed-in call is forgotten once, and not over a newer sign-in', async () => {
    const vault: Vault = new Map([['ru', 'old']]);
    const doc = await signInDocument('ru', vault, { 'ru:old': 'Аня', 'ru:new': 'Аня' });
    await doc.service.restore();
    const stale = await doc.service.account();
    await doc.service.connect('new');
    await doc.service.forget(stale);
    expect(vault.get('ru')).toBe('new');
    expect(doc.service.user.value).toEqual({ name: 'Аня' });

    await doc.service.forget(await doc.service.account());
    expect(vault.size).toBe(0);
    expect(doc.service.user.value).toBeNull();
    expect(await doc.service.account()).toBeNull();
  });

  it('a failed vault write leaves nobody signed in', async () => {
    const doc = await signInDocument('ru', new Map(), { 'ru:tok': 'Аня' });
    doc.double.handle('token_set', () => {
      throw new Error('Не сохранить токен: нет хранилища');
    });
    await expect(doc.service.connect('tok')).rejects.toThrow('Не сохранить токен');
    expect(doc.service.user.value).toBeNull();
    expect(await doc.service.account()).toBeNull();
  });
  it("a sign-in stands when the other install's old token cannot be removed; the next one removes it", async () => {
    const vault: Vault = new Map([['intl', 'tok-intl']]);
    const doc = await signInDocument('ru', vault, { 'ru:tok': 'Аня' });
    doc.double.handle('token_forget', () => {
      throw new Error('Хранилище занято');
    });
    await expect(doc.service.connect('tok')).resolves.toEqual({ name: 'Аня' });
    expect(doc.service.user.value).toEqual({ name: 'Аня' });
    expect(await doc.service.account()).toEqual({ token: 'tok', install: 'ru' });
    expect(doc.logged).toContainEqual(
      expect.objectContaining({ level: 'warn', text: expect.stringContaining('Хранилище занято') }),
    );

    doc.double.handle('token_forget', (args) => void vault.delete(args.intl ? 'intl' : 'ru'));
    await doc.service.connect('tok');
    expect([...vault]).toEqual([['ru', 'tok']]);
  });
});

describe('the link flow', () => {
  function linkService(polls: ((request: SentRequest) => ReturnType<HttpHandler>)[]): HttpHandler {
    return (request) => {
      if (request.url.endsWith('/app/link') && request.method === 'POST') {
        return json(200, { linkId: 'L-1', userCode: 'K7M-2QX' });
      }
      if (request.url.endsWith('/app/link/L-1')) return polls.shift()!(request);
      return json(404, {});
    };
  }

  it('shows and copies the code, opens the site, polls every 2 s and signs in with the token as a ru token', async () => {
    vi.useFakeTimers();
    const vault: Vault = new Map([['intl', 'tok-intl']]);
    const pending = () => json(200, { status: 'pending' });
    const confirmed = () => json(200, { token: 'fresh' });
    const doc = await signInDocument('ru', vault, { 'ru:fresh': 'Аня' }, linkService([pending, confirmed]));
    const { link } = doc.service;

    await link.start();
    expect(link.code.value).toBe('K7M-2QX');
    expect(link.copied.value).toBe(true);
    expect(doc.clipboard).toEqual(['K7M-2QX']);
    expect(doc.opened).toEqual([`${SITES.ru}/connect`]);
    expect(link.siteUrl.value).toBe(`${SITES.ru}/connect`);

    await vi.advanceTimersByTimeAsync(1_999);
    expect(doc.requests.filter((r) => r.url.includes('/app/link/'))).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(link.code.value).toBe('K7M-2QX'); // still pending
    await vi.advanceTimersByTimeAsync(2_000);
    await settle();
    expect(link.code.value).toBeNull();
    expect(doc.service.user.value).toEqual({ name: 'Аня' });
    expect([...vault]).toEqual([['ru', 'fresh']]);
    expect(link.error.value).toBe('');
  });

  it.each([
    ['es', `${SITES.intl}/es/connect`],
    ['en', `${SITES.intl}/connect`],
  ] as const)('opens the %s site and says so when the browser does not open', async (code, url) => {
    const doc = await signInDocument(code, new Map(), {}, linkService([]));
    doc.state.openUrl = () => {
      throw new Error('Не открыть: нет браузера');
    };
    await doc.service.link.start();
    expect(doc.opened).toEqual([url]);
    expect(doc.service.link.error.value).toContain(url);
    expect(doc.service.link.code.value).toBe('K7M-2QX'); // the flow goes on
  });

  it('says when the code did not reach the clipboard', async () => {
    const doc = await signInDocument('ru', new Map(), {}, linkService([]));
    doc.state.writeClipboard = () => {
      throw new Error('Неверный запрос документа: нет текста');
    };
    await doc.service.link.start();
    expect(doc.service.link.copied.value).toBe(false);
    expect(doc.service.link.error.value).toBe('Код не скопировался — введите его на сайте вручную');
  });

  it.each([
    [
      'expired',
      () => json(410, { message: 'gone' }),
      'Время подключения вышло — нажмите «Подключить через сайт» ещё раз',
      0,
    ],
    [
      'broken',
      () => json(500, { message: 'упал' }),
      'Не удалось подключить — нажмите «Подключить через сайт» ещё раз',
      1,
    ],
    [
      'a rejected token',
      () => json(200, { token: 'bad' }),
      'Не удалось подключить — нажмите «Подключить через сайт» ещё раз',
      1,
    ],
  ])('a poll that finds the link %s ends the flow with its text', async (_what, answer, text, logLines) => {
    vi.useFakeTimers();
    const doc = await signInDocument('ru', new Map(), {}, linkService([answer]));
    await doc.service.link.start();
    await vi.advanceTimersByTimeAsync(2_000);
    await settle();
    expect(doc.service.link.error.value).toBe(text);
    expect(doc.service.link.code.value).toBeNull();
    expect(doc.logged.filter((line) => line.level === 'error')).toHaveLength(logLines);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(doc.requests.filter((r) => r.url.includes('/app/link/'))).toHaveLength(1);
  });

  it.each([
    [429, 'Слишком много попыток подключения — подождите минуту и нажмите ещё раз'],
    [503, 'Не удалось начать подключение — попробуйте чуть позже'],
  ])('a start refused with %i shows its text and no code', async (status, text) => {
    const doc = await signInDocument('ru', new Map(), {}, () => json(status, {}));
    await doc.service.link.start();
    expect(doc.service.link.error.value).toBe(text);
    expect(doc.service.link.code.value).toBeNull();
    expect(doc.opened).toEqual([]);
  });

  it('ignores a poll answer that arrives after the flow was cancelled, token or not', async () => {
    vi.useFakeTimers();
    let answer: (response: ReturnType<typeof json>) => void = () => {};
    const late = () => new Promise<ReturnType<typeof json>>((resolve) => (answer = resolve));
    const vault: Vault = new Map();
    const doc = await signInDocument('ru', vault, { 'ru:late': 'Аня' }, linkService([late]));
    await doc.service.link.start();
    await vi.advanceTimersByTimeAsync(2_000);
    doc.service.link.stop();
    answer(json(200, { token: 'late' }));
    await settle();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(vault.size).toBe(0);
    expect(doc.service.user.value).toBeNull();
    expect(doc.requests.filter((r) => r.url.endsWith('/app/me'))).toHaveLength(0);
  });
});
