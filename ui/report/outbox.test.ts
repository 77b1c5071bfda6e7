// The outbox through the match reporter, with the settings store and the vault in the bridge double and
// the service in the HTTP stand-in.
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { FinishedBgGame } from '../game/bg/bg-types';
import type { FinishedDeckGame } from '../game/deck/deck-finished';
import { shallowRef } from 'vue';
import { backendError, freshDocument, json, type HttpHandler, type SentRequest } from '../service/testing';

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

const KEY = 'vantrel.reports.outbox';
const LOG = '/home/user/Games/Hearthstone/Logs/Hearthstone_2026_12_17_20_00_00/Power.log';
const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

const bgGame = (minute: number, hero = 'TB_BaconShop_HERO_22'): FinishedBgGame => ({
  duo: false,
  rated: true,
  hero,
  placement: 2,
  board: [],
  turns: 10,
  lobbyTribes: ['BEAST'],
  endTime: { days: 0, hours: 20, minutes: minute, seconds: 0 },
  build: 200000,
  abandoned: false,
});

const deckGame: FinishedDeckGame = {
  gameType: 'GT_RANKED',
  formatType: 'FT_STANDARD',
  hero: 'HERO_08',
  heroClass: 'MAGE',
  opponentHero: 'HERO_01',
  opponentClass: 'WARRIOR',
  opponentName: 'Соперник#1234',
  result: 'loss',
  first: false,
  turns: 8,
  opponentCards: ['CORE_CS2_108'],
  searchFrom: null,
  startTime: { days: 0, hours: 20, minutes: 10, seconds: 0 },
  endTime: { days: 0, hours: 20, minutes: 25, seconds: 0 },
  build: 200000,
};

/** A queued item as an earlier run wrote it. */
const stored = (n: number) => ({
  kind: 'bg',
  report: { hero: `TB_BaconShop_HERO_${n}`, placement: 5, endedAt: `2026-12-01T10:${n % 60}:00.000Z` },
});

const isReport = (request: SentRequest) => /\/app\/(anon\/)?(hs-)?games$/.test(request.url);

interface Setup {
  token?: string;
  entry?: string;
  http?: HttpHandler;
  readFails?: () => boolean;
  writeFails?: () => boolean;
}

/** The main window's match reporter over a settings store holding `entry`. */
async function startReporter(setup: Setup = {}) {
  const entries = new Map<string, string>();
  if (setup.entry !== undefined) entries.set(KEY, setup.entry);
  const writes: unknown[] = [];
  const queuedAtSend: number[] = [];
  const doc = await freshDocument(
    'ru',
    {
      token_get: (args) => (args.intl ? null : (setup.token ?? null)),
      token_forget: () => null,
      memory_set_enabled: () => null,
      deck_picks: () => [{ time: '20:05:00', name: 'Темпо-маг', code: 'AAEBAf0E' }],
      store_read: (args) => {
        if (setup.readFails?.()) throw new Error('нет доступа к файлу');
        return entries.get(String(args.name)) ?? null;
      },
      store_write: (args) => {
        if (setup.writeFails?.()) throw new Error('диск полон');
        writes.push(JSON.parse(String(args.json)));
        entries.set(String(args.name), String(args.json));
      },
    },
    (request) => {
      // What a crash at this moment would leave for the next run.
      if (isReport(request)) queuedAtSend.push(JSON.parse(entries.get(KEY) ?? '[]').length);
      return (setup.http ?? (() => json(200, {})))(request);
    },
  );
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
  const { createMatchReporter } = await import('./match-reporter');
  const reporter = createMatchReporter(shallowRef(null));
  await vi.advanceTimersByTimeAsync(0);
  return {
    ...doc,
    reporter,
    writes,
    queuedAtSend,
    queue: () => JSON.parse(entries.get(KEY) ?? '[]') as { kind: string; report: Record<string, unknown> }[],
    sent: () => doc.requests.filter(isReport),
    warnings: () => doc.logged.filter((line) => line.level === 'warn').map((line) => line.text),
  };
}

describe('the outbox', () => {
  it('keeps a report before sending it and drops it once the service took it; the last run’s go first', async () => {
    const answers: ((response: ReturnType<typeof json>) => void)[] = [];
    const program = await startReporter({
      entry: JSON.stringify([stored(7)]),
      http: (request) => (isReport(request) ? new Promise((answer) => answers.push(answer)) : json(404, {})),
    });
    expect(program.sent().map((r) => JSON.parse(r.body!).hero)).toEqual(['TB_BaconShop_HERO_7']);

    await program.reporter.report(bgGame(30), LOG);
    // Written before it is sent; the send waits for the one under way.
    expect(program.queue().map((item) => item.report.hero)).toEqual([
      'TB_BaconShop_HERO_7',
      'TB_BaconShop_HERO_22',
    ]);
    expect(program.sent()).toHaveLength(1);

    answers.shift()!(json(200, {}));
    await vi.advanceTimersByTimeAsync(0);
    expect(program.queue().map((item) => item.report.hero)).toEqual(['TB_BaconShop_HERO_22']);
    const second = program.sent()[1]!;
    expect(second.url).toBe('https://ru.test/api/app/anon/games');
    const body = JSON.parse(second.body!);
    expect(Object.keys(body)).toEqual([
      'build',
      'hero',
      'placement',
      'board',
      'turns',
      'tribes',
      'endedAt',
      'installId',
    ]);
    expect(body.installId).toMatch(UUID);
    expect(body.installId).toBe(localStorage.getItem('vantrel.install'));

    answers.shift()!(json(200, {}));
    await vi.advanceTimersByTimeAsync(0);
    expect(program.queue()).toEqual([]);
    expect(program.sent()).toHaveLength(2);
    expect(program.reporter.error.value).toBe('');
  });

  it('queues the same game once while it waits, and keeps at most 500, dropping the oldest', async () => {
    const program = await startReporter({
      entry: JSON.stringify(Array.from({ length: 500 }, (_, n) => stored(n))),
      http: (request) => (isReport(request) ? json(503, { message: 'перегружен' }) : json(404, {})),
    });
    await program.reporter.report(bgGame(30), LOG);
    await program.reporter.report(bgGame(30), LOG);
    await vi.advanceTimersByTimeAsync(0);
    const queue = program.queue();
    expect(queue).toHaveLength(500);
    expect(queue[0]!.report.hero).toBe('TB_BaconShop_HERO_1');
    expect(queue[499]!.report.hero).toBe('TB_BaconShop_HERO_22');
    expect(program.warnings().filter((line) => line.includes('больше'))).toEqual([
      'Неотправленных матчей больше 500 — самые старые 1 убраны',
    ]);
    // The service failing on its side shows nothing: it is tried again.
    expect(program.reporter.error.value).toBe('');
  });

  it('sends a revoked account’s deck game anonymously, without the names, and forgets the token', async () => {
    const program = await startReporter({
      token: 'revoked',
      http: (request) =>
        request.url.endsWith('/app/hs-games') && !request.url.includes('/anon/')
          ? json(401, { message: 'токен отозван' })
          : json(200, {}),
    });
    await program.reporter.reportDeckGame(deckGame, LOG);
    await vi.advanceTimersByTimeAsync(0);
    const [signed, anonymous] = program.sent();
    expect(signed!.url).toBe('https://ru.test/api/app/hs-games');
    expect(signed!.headers.Authorization).toBe('Bearer revoked');
    expect(JSON.parse(signed!.body!)).toMatchObject({ deckName: 'Темпо-маг', opponentName: 'Соперник#1234' });
    expect(anonymous!.url).toBe('https://ru.test/api/app/anon/hs-games');
    expect(anonymous!.headers.Authorization).toBeUndefined();
    const body = JSON.parse(anonymous!.body!);
    expect(body).not.toHaveProperty('deckName');
    expect(body).not.toHaveProperty('opponentName');
    expect(body).toMatchObject({
      deckCode: 'AAEBAf0E',
      hero: 'HERO_08',
      installId: expect.stringMatching(UUID),
    });
    expect(program.double.argsOf('token_forget')).toEqual([{}]);
    expect(program.queuedAtSend).toEqual([1, 1]);
    expect(program.queue()).toEqual([]);
  });

  it('drops a report refused with 400 and says so', async () => {
    const program = await startReporter({
      http: (request) => (isReport(request) ? json(400, { message: 'нет героя' }) : json(404, {})),
    });
    await program.reporter.report(bgGame(30), LOG);
    await vi.advanceTimersByTimeAsync(0);
    expect(program.reporter.error.value).toBe('Итог матча не сохранился в профиль');
    expect(program.queue()).toEqual([]);
    expect(program.logged).toContainEqual({
      level: 'error',
      text: 'Итог матча не сохранился в профиль: нет героя',
    });
    await vi.advanceTimersByTimeAsync(600_000);
    expect(program.sent()).toHaveLength(1);
  });

  it('keeps one refused with 429 and tries again after 10 s, doubling up to 5 minutes', async () => {
    let status = 429;
    const program = await startReporter({
      http: (request) => (isReport(request) ? json(status, { message: 'подождите' }) : json(404, {})),
    });
    await program.reporter.report(bgGame(30), LOG);
    await vi.advanceTimersByTimeAsync(0);
    expect(program.reporter.error.value).toBe('Итог матча пока не ушёл в профиль — повторим');
    expect(program.sent()).toHaveLength(1);
    for (const wait of [10, 20, 40, 80, 160, 300, 300]) {
      await vi.advanceTimersByTimeAsync(wait * 1000 - 1);
      const before = program.sent().length;
      await vi.advanceTimersByTimeAsync(1);
      expect(program.sent()).toHaveLength(before + 1);
    }
    expect(program.warnings()).toEqual(
      [10, 20, 40, 80, 160, 300, 300, 300].map((s) => `Неотправленных матчей 1, повтор через ${s} с`),
    );
    expect(program.queue()).toHaveLength(1);

    status = 200;
    await vi.advanceTimersByTimeAsync(300_000);
    expect(program.queue()).toEqual([]);
    expect(program.reporter.error.value).toBe('');
  });

  it('keeps one that got no answer without a message', async () => {
    const program = await startReporter({
      http: (request) => {
        if (isReport(request)) throw backendError('no_answer', 'Сервер не ответил: operation timed out');
        return json(404, {});
      },
    });
    await program.reporter.report(bgGame(30), LOG);
    await vi.advanceTimersByTimeAsync(0);
    expect(program.reporter.error.value).toBe('');
    expect(program.queue()).toHaveLength(1);
    expect(program.warnings()).toContain('Неотправленных матчей 1, повтор через 10 с');
  });

  it('takes a damaged queue for empty and says so; a failed write says so too', async () => {
    let full = false;
    const program = await startReporter({
      entry: '{"kind":"bg"',
      http: (request) => (isReport(request) ? json(503, {}) : json(404, {})),
      writeFails: () => full,
    });
    expect(program.reporter.error.value).toBe('Неотправленные матчи не прочитались');
    await program.reporter.report(bgGame(30), LOG);
    expect(program.queue().map((item) => item.report.hero)).toEqual(['TB_BaconShop_HERO_22']);

    full = true;
    await program.reporter.report(bgGame(40), LOG);
    expect(program.reporter.error.value).toBe('Итог матча не записался на диск');
  });

  it('never writes over a queue it could not read, and puts what came meanwhile after it', async () => {
    let unreadable = true;
    const program = await startReporter({
      entry: JSON.stringify([stored(7)]),
      http: (request) => (isReport(request) ? json(503, {}) : json(404, {})),
      readFails: () => unreadable,
    });
    await program.reporter.report(bgGame(30, 'TB_BaconShop_HERO_30'), LOG);
    expect(program.warnings()).toContain('Очередь матчей не записана: файл не прочитался, в памяти 1');
    expect(program.writes).toEqual([]);

    unreadable = false;
    await program.reporter.report(bgGame(40, 'TB_BaconShop_HERO_40'), LOG);
    expect(program.writes).toHaveLength(1);
    expect(program.queue().map((item) => item.report.hero)).toEqual([
      'TB_BaconShop_HERO_7',
      'TB_BaconShop_HERO_30',
      'TB_BaconShop_HERO_40',
    ]);
  });
});
