// The profile reporter against the game's memory in the bridge double and the service in the HTTP
// stand-in.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { shallowRef } from 'vue';
import type { GameRect } from '../app/game-window';
import type { HttpResponse } from '../bridge/http';
import { freshDocument, json, type SentRequest } from '../service/testing';

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

const SHOWN: GameRect = { x: 0, y: 0, width: 1920, height: 1080, focused: true };
const NOW = new Date(2026, 11, 17, 20, 0, 0);

const ACCOUNT = {
  bnetHi: '144115198130930503',
  bnetLo: '15927508',
  gameHi: '7',
  gameLo: '8',
  battletag: 'Лазерхог#1417',
};
const RANKS = [
  { format: 2, league: 5, starLevel: 51, stars: 0, legendRank: 1234 },
  { format: 3, league: 5, starLevel: 40, stars: 1, legendRank: 0 },
  { format: 1, league: 5, starLevel: 0, stars: 0, legendRank: 0 },
];

type Answer = () => unknown;

/** The main window's profile reporter with the game's memory answering `memory`. */
async function startReporter(
  options: {
    game?: GameRect | null;
    token?: string | null;
    memory?: Partial<Record<'account' | 'rating' | 'ranks' | 'collection' | 'decks', Answer>>;
    service?: (request: SentRequest) => HttpResponse;
  } = {},
) {
  const memory = {
    account: () => ACCOUNT,
    rating: () => ({ scene: 3, solo: 6100, duo: null }),
    ranks: () => RANKS,
    collection: () => [{ id: 1, count: 2 }],
    decks: () => [{ id: 77, name: 'Колода' }],
    ...options.memory,
  };
  const state = { service: options.service ?? (() => json(200, {})) };
  const doc = await freshDocument(
    'ru',
    {
      token_get: (args) => (args.intl ? null : options.token === undefined ? 'tok' : options.token),
      token_set: () => null,
      token_forget: () => null,
      memory_set_enabled: () => null,
      memory_account: () => memory.account(),
      memory_rating: () => memory.rating(),
      memory_ranks: () => memory.ranks(),
      memory_collection: () => memory.collection(),
      memory_decks: () => memory.decks(),
    },
    (request) => {
      if (request.url.endsWith('/app/me')) return json(200, { name: 'Лазерхог' });
      if (/\/app\/(profile|collection)$/.test(request.url)) return state.service(request);
      return json(404, {});
    },
  );
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'], now: NOW });
  const game = shallowRef<GameRect | null>(options.game === undefined ? SHOWN : options.game);
  const { createProfileReporter } = await import('./profile-reporter');
  const reporter = createProfileReporter(game);
  await vi.advanceTimersByTimeAsync(0);
  return {
    ...doc,
    reporter,
    game,
    memory,
    state,
    sent: () => doc.requests.filter((r) => /\/app\/(profile|collection)$/.test(r.url)),
    paths: () =>
      doc.requests.filter((r) => /\/app\/(profile|collection)$/.test(r.url)).map((r) => r.url.slice(-8)),
    warnings: () =>
      doc.logged
        .filter((line) => line.level === 'warn' && line.text.startsWith('Рейтинг'))
        .map((line) => line.text),
  };
}

describe('the profile reporter', () => {
  it('sends the profile, then the collection once; after every match the profile again', async () => {
    const program = await startReporter();
    const [profile, collection] = program.sent();
    expect(profile!.url).toBe('https://ru.test/api/app/profile');
    expect(profile!.headers.Authorization).toBe('Bearer tok');
    // The fields in order; the missing duo rating left out, the ranks of wild (star level 0) and of
    // format 3 dropped.
    expect(profile!.body).toBe(
      JSON.stringify({
        ranks: [{ format: 'standard', starLevel: 51, stars: 0, legendRank: 1234 }],
        battletag: 'Лазерхог#1417',
        accountHi: '144115198130930503',
        accountLo: '15927508',
        gameAccountHi: '7',
        ratingSolo: 6100,
      }),
    );
    expect(JSON.parse(collection!.body!)).toEqual({
      cards: [{ id: 1, count: 2 }],
      decks: [{ id: 77, name: 'Колода' }],
    });
    expect(program.reporter.ranks.value).toEqual({
      at: NOW.getTime(),
      ranks: [{ format: 'standard', starLevel: 51, stars: 0, legendRank: 1234 }],
    });

    program.reporter.afterMatch();
    await vi.advanceTimersByTimeAsync(0);
    await vi.advanceTimersByTimeAsync(120_000);
    expect(program.paths()).toEqual(['/profile', 'llection', '/profile']);
    expect(program.reporter.error.value).toBe('');
  });

  it('waits for the game window and the user; without an account it reads nothing', async () => {
    const program = await startReporter({ game: null });
    expect(program.double.argsOf('memory_account')).toEqual([]);
    await program.service.restore();
    program.game.value = SHOWN;
    await vi.advanceTimersByTimeAsync(0);
    expect(program.paths()).toEqual(['/profile', 'llection']);

    const anonymous = await startReporter({ token: null });
    await vi.advanceTimersByTimeAsync(60_000);
    expect(anonymous.double.argsOf('memory_account')).toEqual([]);
    expect(anonymous.sent()).toEqual([]);
  });

  it('sends the profile without ranks it cannot read, and says so until they read again', async () => {
    const program = await startReporter({
      memory: {
        ranks: () => {
          throw new Error('нет поля medalInfo');
        },
      },
    });
    expect(program.reporter.rankError.value).toBe('Ранг Hearthstone не читается после обновления игры');
    expect(JSON.parse(program.sent()[0]!.body!)).not.toHaveProperty('ranks');
    expect(program.reporter.ranks.value).toBeNull();

    program.memory.ranks = () => RANKS;
    program.reporter.afterMatch();
    await vi.advanceTimersByTimeAsync(0);
    expect(program.reporter.rankError.value).toBe('');
    expect(program.reporter.ranks.value?.ranks).toHaveLength(1);
  });

  it('keeps the profile pending while the game has no account yet and looks again in 15 s', async () => {
    const program = await startReporter({ memory: { account: () => null } });
    expect(program.sent()).toEqual([]);
    program.memory.account = () => ACCOUNT;
    await vi.advanceTimersByTimeAsync(14_999);
    expect(program.sent()).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(program.paths()).toEqual(['/profile', 'llection']);
  });

  it('shows a failed memory read by its key and tries again in 15 s', async () => {
    const program = await startReporter({
      memory: {
        decks: () => {
          throw new Error('Mono ещё не загружен');
        },
      },
    });
    expect(program.paths()).toEqual(['/profile']);
    expect(program.reporter.error.value).toBe('Не читается колоды из игры');
    program.memory.decks = () => [];
    await vi.advanceTimersByTimeAsync(15_000);
    expect(program.paths()).toEqual(['/profile', 'llection']);
    expect(program.reporter.error.value).toBe('');
  });

  it('tries a failing service again after 15 s, doubling up to 5 minutes, and says nothing', async () => {
    let status = 503;
    const program = await startReporter({ service: () => json(status, { message: 'перегружен' }) });
    for (const wait of [15, 30, 60, 120, 240, 300]) {
      const before = program.sent().length;
      await vi.advanceTimersByTimeAsync(wait * 1000 - 1);
      expect(program.sent()).toHaveLength(before);
      await vi.advanceTimersByTimeAsync(1);
      expect(program.sent()).toHaveLength(before + 1);
    }
    expect(program.warnings()[0]).toBe(
      'Рейтинг и коллекция не ушли в профиль (503: перегружен), повтор через 15 с',
    );
    expect(program.warnings()).toHaveLength(7);
    expect(program.reporter.error.value).toBe('');

    // A match meanwhile does not run before the retry.
    const before = program.sent().length;
    program.reporter.afterMatch();
    await vi.advanceTimersByTimeAsync(0);
    expect(program.sent()).toHaveLength(before);
    status = 200;
    await vi.advanceTimersByTimeAsync(300_000);
    expect(program.sent()).toHaveLength(before + 2);
  });

  it.each([
    [401, '', true],
    [400, 'Рейтинг и коллекция не сохранились в профиль', false],
  ])('after a %i it stops trying', async (status, shown, forgets) => {
    const program = await startReporter({ service: () => json(status, { message: 'нельзя' }) });
    await vi.advanceTimersByTimeAsync(600_000);
    expect(program.sent()).toHaveLength(1);
    expect(program.reporter.error.value).toBe(shown);
    expect(program.double.argsOf('token_forget')).toHaveLength(forgets ? 1 : 0);
  });
});
