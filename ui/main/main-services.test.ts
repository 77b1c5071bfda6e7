// The main window's running work as one: a finished game the feed reads from the real log of a rated
// Battlegrounds game (hero 40, seventh place, its game entity COMPLETE at 21:02:05, read by hand) reaches
// the outbox and the service, the game history and the profile.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { freshDocument, json } from '../service/testing';

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

const LOG_TEXT = readFileSync(
  join(
    dirname(fileURLToPath(import.meta.url)),
    '../../../shared/testdata/bg-corpus/no_combat_minions_both_players.power.log',
  ),
  'utf8',
);
const LOG_PATH = '/home/user/Games/Hearthstone/Logs/Hearthstone_2019_12_21_20_59_00/Power.log';
const ENDED_AT = new Date(2019, 11, 21, 21, 2, 5).toISOString();

describe('the main window’s services', () => {
  it('send a finished rated game, keep it in the history and send the profile again', async () => {
    const entries = new Map<string, string>();
    const outboxWrites: unknown[] = [];
    const doc = await freshDocument(
      'ru',
      {
        token_get: (args) => (args.intl ? null : 'tok'),
        token_set: () => null,
        token_forget: () => null,
        app_crashed_last_time: () => false,
        game_window: () => ({ x: 0, y: 0, width: 1920, height: 1080, focused: true, minimized: false }),
        log_config_ensure: () => ({ fixed: [], errors: [] }),
        log_config_restart_needed: () => false,
        latest_power_log: () => LOG_PATH,
        power_log_entry: () => ({ offset: 0, spectator: null }),
        read_log: (args) => {
          const offset = Number(args.offset);
          const end = Math.min(LOG_TEXT.length, offset + Number(args.max));
          return { reset: false, offset: end, text: LOG_TEXT.slice(offset, end) };
        },
        read_loading_screen: () => null,
        store_read: (args) => entries.get(String(args.name)) ?? null,
        store_write: (args) => {
          if (args.name === 'vantrel.reports.outbox') outboxWrites.push(JSON.parse(String(args.json)));
          entries.set(String(args.name), String(args.json));
        },
        memory_set_enabled: () => null,
        memory_account: () => ({
          bnetHi: '1',
          bnetLo: '2',
          gameHi: '3',
          gameLo: '4',
          battletag: 'syfZZ#1798',
        }),
        memory_rating: () => ({ scene: 3, solo: 5000, duo: null }),
        memory_ranks: () => [],
        memory_collection: () => [],
        memory_decks: () => [],
      },
      (request) => (request.url.includes('/app/flags') ? json(404, {}) : json(200, { name: 'syfZZ' })),
    );
    vi.useFakeTimers({
      toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date'],
      now: new Date(2019, 11, 21, 21, 3, 0),
    });
    await doc.service.restore();
    const { mainServices } = await import('./main-services');
    const services = mainServices();
    expect(mainServices()).toBe(services);

    const sentTo = (path: string) => doc.requests.filter((r) => r.url.endsWith(path));
    for (let i = 0; i < 400 && sentTo('/app/games').length === 0; i += 1) {
      await vi.advanceTimersByTimeAsync(100);
    }
    await vi.advanceTimersByTimeAsync(20_000);

    const report = { build: 38034, hero: 'TB_BaconShop_HERO_40', placement: 7, endedAt: ENDED_AT };
    expect(outboxWrites[0]).toEqual([{ kind: 'bg', report: expect.objectContaining(report) }]);
    expect(sentTo('/app/games').map((r) => JSON.parse(r.body!))).toEqual([expect.objectContaining(report)]);
    expect(outboxWrites.at(-1)).toEqual([]);

    const history = JSON.parse(entries.get('vantrel.bg.history') ?? '{"games":[]}');
    expect(history.games).toMatchObject([{ hero: 'TB_BaconShop_HERO_40', placement: 7, endedAt: ENDED_AT }]);

    // Once at start and once after the game.
    expect(sentTo('/app/profile')).toHaveLength(2);
    expect(sentTo('/app/collection')).toHaveLength(1);
    expect(services.feed.error.value).toBe('');
    expect(services.matchError.value).toBe('');
    expect(sentTo('/app/hello')).toHaveLength(1);
  });
});
