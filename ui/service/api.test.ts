import { afterEach, describe, expect, it, vi } from 'vitest';
import { backendError, freshDocument, json, settle, SITES } from './testing';

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('addresses', () => {
  it.each([
    ['ru', `${SITES.ru}/api/app/pack?mmr=100`, `${SITES.ru}/api/app/cards`],
    ['en', `${SITES.intl}/api/app/pack?mmr=100&lang=en`, `${SITES.intl}/api/app/cards?lang=en`],
    ['ja', `${SITES.intl}/api/app/pack?mmr=100&lang=ja`, `${SITES.intl}/api/app/cards?lang=ja`],
  ] as const)(
    'in %s the pack and the card base go to the install of the language',
    async (code, pack, cards) => {
      const doc = await freshDocument(code, {}, () => json(200, { version: 1 }, { etag: '"v1"' }));
      expect(await doc.service.fetchPack(null)).toEqual({ data: { version: 1 }, etag: '"v1"' });
      await doc.service.fetchCards('"v0"');
      expect(doc.requests.map((r) => [r.method, r.url])).toEqual([
        ['GET', pack],
        ['GET', cards],
      ]);
      expect(doc.requests[1]!.headers).toEqual({ 'If-None-Match': '"v0"' });
    },
  );

  it('sends signed-in requests to the account install and anonymous ones to the current install', async () => {
    const doc = await freshDocument('en', {}, () => ({ status: 204, headers: {}, body: '' }));
    const account = { token: 'tok-ru', install: 'ru' } as const;
    await doc.service.reportGame(account, { hero: 'TB_BaconShop_HERO_49', placement: 4 });
    await doc.service.reportAnonGame({ hero: 'TB_BaconShop_HERO_49', placement: 4 }, 'inst-1');
    await doc.service.hello('inst-1', '0.1.0', false, null);
    await doc.service.hello('inst-1', '0.1.0', true, account);

    const [signed, anonymous, quiet, crashed] = doc.requests;
    expect(signed).toMatchObject({
      method: 'POST',
      url: `${SITES.ru}/api/app/games`,
      headers: { Authorization: 'Bearer tok-ru', 'Content-Type': 'application/json' },
    });
    expect(anonymous!.url).toBe(`${SITES.intl}/api/app/anon/games`);
    expect(anonymous!.headers.Authorization).toBeUndefined();
    expect(JSON.parse(anonymous!.body!)).toEqual({
      hero: 'TB_BaconShop_HERO_49',
      placement: 4,
      installId: 'inst-1',
    });
    expect(JSON.parse(quiet!.body!)).toEqual({ installId: 'inst-1', version: '0.1.0' });
    expect(JSON.parse(crashed!.body!)).toEqual({ installId: 'inst-1', version: '0.1.0', crashed: true });
  });

  it('encodes query values and adds the language parameter where the path takes it', async () => {
    const doc = await freshDocument('es', {}, () => json(200, {}));
    await doc.service.mulligan('AAECAf0E#x&y', 'MAGE', 'WARRIOR');
    await doc.service.mulligan('AAE', 'MAGE');
    await doc.service.lobbyRatings('144115198130930503', ['Ann#1', 'Bob&Co', 'Я'], true);
    await doc.service.linkPoll('a/b c');
    expect(doc.requests.map((r) => r.url.slice(`${SITES.intl}/api`.length))).toEqual([
      '/std/mulligan?deck=AAECAf0E%23x%26y&class=MAGE&vs=WARRIOR&lang=es',
      '/std/mulligan?deck=AAE&class=MAGE&lang=es',
      '/bg/lobby-ratings?hi=144115198130930503&names=Ann%231%2CBob%26Co%2C%D0%AF&mode=duo',
      '/app/link/a%2Fb%20c',
    ]);
  });

  it('builds image addresses on the current install once the sites are known', async () => {
    const doc = await freshDocument('ja');
    expect(doc.service.cardArtUrl('BGS_019')).toBe(''); // asks the back end for the sites
    await settle();
    expect(doc.service.cardArtUrl('BGS_019')).toBe(`${SITES.intl}/api/bg/assets/cards/BGS_019.jpg`);
    expect(doc.service.cardRenderUrl('BG_FP1_031')).toBe(
      `${SITES.intl}/api/bg/assets/renders/BG_FP1_031.png?lang=ja`,
    );
    expect(doc.service.tribeIconUrl('MECH ANICAL')).toBe(`${SITES.intl}/api/bg/assets/tribes/MECH%20ANICAL`);

    const ru = await freshDocument('ru');
    await ru.service.loadSites();
    expect(ru.service.cardRenderUrl('BG_FP1_031')).toBe(`${SITES.ru}/api/bg/assets/renders/BG_FP1_031.png`);
    expect(ru.service.heroArtUrl('TB_BaconShop_HERO_49')).toBe(
      `${SITES.ru}/api/bg/assets/heroes/TB_BaconShop_HERO_49.jpg`,
    );
  });
});

describe('failures', () => {
  it('a timeout cancels the request and fails with status 0 and the offline text, noted without a log line', async () => {
    vi.useFakeTimers();
    const doc = await freshDocument('ru', {}, () => new Promise(() => {}));
    const failed = doc.service.me({ token: 't', install: 'ru' }).catch((error: unknown) => error);
    await vi.advanceTimersByTimeAsync(15_000);
    const error = await failed;
    expect(error).toEqual(new doc.service.ApiError(0, 'нет связи с сервером Vantrel'));
    expect(error).toHaveProperty('status', 0);
    const sent = doc.messages.find((m) => m.kind === 'http');
    expect(doc.messages).toContainEqual({ kind: 'http-cancel', id: (sent as { id: string }).id });
    expect(doc.logged).toEqual([{ level: 'warn', text: 'GET /app/me: нет ответа сервера: Запрос отменён' }]);

    expect(doc.service.errorNote('errors.accountRestore', error)).toBe(
      'Аккаунт не подключился: нет связи с сервером Vantrel',
    );
    expect(doc.logged).toHaveLength(1);
  });

  it('the feedback waits 60 s, not 15', async () => {
    vi.useFakeTimers();
    const doc = await freshDocument('ru', {}, () => new Promise(() => {}));
    const sent = { message: 'm', version: '1', installId: 'i', attachments: [] };
    let settled = false;
    void doc.service.feedback({ token: 't', install: 'ru' }, sent).catch(() => (settled = true));
    await vi.advanceTimersByTimeAsync(59_000);
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1_000);
    expect(settled).toBe(true);
    expect(JSON.parse(doc.requests[0]!.body!)).toEqual(sent); // no contact given: none sent
  });

  it.each([
    [
      'no connection',
      'no_answer',
      'Сервер не ответил: Could not connect to 127.0.0.1: Connection refused',
      0,
    ],
    [
      'a refused address',
      'refused',
      'Адрес вне сайтов сервиса, запрос не отправлен: https://elsewhere.test/',
      null,
    ],
  ] as const)('a transport failure of %s', async (_what, code, text, status) => {
    const doc = await freshDocument('en', {}, () => {
      throw backendError(code, text);
    });
    const error = await doc.service.linkStart().catch((e: unknown) => e);
    if (status === null) {
      expect(error).not.toBeInstanceOf(doc.service.ApiError);
      expect((error as Error).message).toBe(text);
    } else {
      expect(error).toEqual(new doc.service.ApiError(0, 'no connection to the Vantrel server'));
    }
  });

  it.each([
    ['a JSON message', { status: 500, headers: {}, body: '{"message":"база занята"}' }, 'база занята'],
    [
      'a body that is not JSON',
      { status: 500, headers: {}, body: '<html>Bad gateway</html>' },
      'Сервер ответил 500',
    ],
    [
      'a message that is not text',
      { status: 502, headers: {}, body: '{"message":{"a":1}}' },
      'Сервер ответил 502',
    ],
    ['a redirect left unfollowed', { status: 302, headers: {}, body: '' }, 'Сервер ответил 302'],
  ])('a failing status with %s', async (_what, response, message) => {
    const doc = await freshDocument('ru', {}, () => response);
    const error = await doc.service.getJson('/app/flags').catch((e: unknown) => e);
    expect(error).toEqual(new doc.service.ApiError(response.status, message));
    expect(error).toHaveProperty('status', response.status);
  });

  it('304 is no failure; a success whose body is not JSON fails in the decoder', async () => {
    const answers = [
      { status: 304, headers: {}, body: '' },
      { status: 200, headers: {}, body: 'not json' },
    ];
    const doc = await freshDocument('ru', {}, () => answers.shift()!);
    expect(await doc.service.fetchFlags('"x"')).toBeNull();
    await expect(doc.service.me({ token: 't', install: 'ru' })).rejects.toBeInstanceOf(SyntaxError);
  });

  it.each([
    [0, true],
    [400, false],
    [401, false],
    [410, false],
    [429, true],
    [499, false],
    [500, true],
    [503, true],
  ])('a failure with status %i is worth retrying: %s', async (status, retry) => {
    const { service } = await freshDocument('ru');
    expect(service.worthRetrying(new service.ApiError(status, 'x'))).toBe(retry);
  });

  it('any other failure is worth retrying', async () => {
    const { service } = await freshDocument('ru');
    expect(service.worthRetrying(new TypeError('x'))).toBe(true);
  });
});

describe('the error note', () => {
  it('logs the same line at most once a minute, in Russian for ru', async () => {
    vi.useFakeTimers();
    const { service, logged } = await freshDocument('ru');
    const failure = new service.ApiError(500, 'база занята');
    expect(service.errorNote('errors.lobbyRatings', failure)).toBe('Рейтинги не загрузились');
    vi.advanceTimersByTime(59_000);
    service.errorNote('errors.lobbyRatings', failure);
    service.errorNote('errors.mulligan', failure);
    vi.advanceTimersByTime(1_000);
    service.errorNote('errors.lobbyRatings', failure);
    expect(logged).toEqual([
      { level: 'error', text: 'Рейтинги не загрузились: база занята' },
      { level: 'error', text: 'Муллиган не загрузился: база занята' },
      { level: 'error', text: 'Рейтинги не загрузились: база занята' },
    ]);
  });

  it('shows the UI language and logs in English for the other languages', async () => {
    const { service, logged } = await freshDocument('es');
    const shown = service.errorNote('errors.browser', new Error('no handler'), {
      url: 'https://x.test/connect',
    });
    expect(shown).not.toContain('no handler');
    expect(shown).toContain('https://x.test/connect');
    expect(logged).toEqual([
      { level: 'error', text: "The browser didn't open — open https://x.test/connect yourself: no handler" },
    ]);
  });
});
