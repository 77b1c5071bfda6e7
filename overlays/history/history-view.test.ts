// @vitest-environment happy-dom
// The history window as the overlay document shows it: the screen with its visibility rule and the
// session card, over the bridge double, a feed whose match the test sets and the service stand-in.
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { BgState } from '../../ui/game/bg/bg-types';
import type { HistoryDocument, HistoryEntry } from '../../ui/game/bg/history/history-doc';
import { freshDocument, json } from '../../ui/service/testing';

const NOW = Date.parse('2026-12-17T12:00:00.000Z');
const MINUTE = 60_000;
const HISTORY_KEY = 'vantrel.bg.history';

const CARDS = {
  version: 1,
  standardSets: [],
  cards: [
    { id: 'TB_BaconShop_HERO_49', name: 'Миллифисента' },
    { id: 'TB_BaconShop_HERO_49_SKIN_A', name: 'Миллифисента (облик)', normalId: 'TB_BaconShop_HERO_49' },
    { id: 'TB_BaconShop_HERO_56', name: 'Алекстраза' },
  ],
};

const game = (minutesAgo: number, extra: Partial<HistoryEntry> = {}): HistoryEntry => ({
  endedAt: new Date(NOW - minutesAgo * MINUTE).toISOString(),
  hero: 'TB_BaconShop_HERO_56',
  placement: 4,
  duo: false,
  ratingBefore: null,
  ratingAfter: null,
  board: [],
  ...extra,
});

interface Match {
  duo?: boolean;
  vsAi?: boolean;
  spectating?: boolean;
}

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.doUnmock('../../ui/game/feed/overlay-feed');
});

/** The history document showing its screen; `stored` is the settings store's text of the history. */
async function openHistoryWindow(stored: string | null, match: Match | null) {
  vi.useFakeTimers({ toFake: ['Date'], now: NOW });
  const document = await freshDocument(
    'ru',
    {
      store_read: (args) => (args.name === HISTORY_KEY ? stored : null),
      store_write: () => null,
      game_window: () => ({ x: 0, y: 0, width: 1440, height: 900, focused: true, minimized: false }),
      memory_set_enabled: () => null,
      fit_overlay: () => null,
      'window:outerSize': () => ({ width: 300, height: 120 }),
      'window:scaleFactor': () => 1,
    },
    (request) =>
      request.url.includes('/app/cards') ? json(200, CARDS) : json(404, { message: 'нет такого' }),
  );
  // This document is the history window, not the main one.
  const bridge = await import('../../ui/bridge');
  const inner = bridge.currentTransport();
  bridge.useTransport({
    label: 'history',
    connect: (sink) => inner.connect(sink),
    post: (m) => inner.post(m),
  });

  const { FeedView } = await import('../../ui/game/feed/power-log-feed');
  const feed = new FeedView();
  if (match)
    feed.state.value = {
      active: true,
      phase: 'recruit',
      duo: false,
      vsAi: false,
      spectating: false,
      ...match,
    } as BgState;
  vi.doMock('../../ui/game/feed/overlay-feed', () => ({ overlayFeed: () => feed }));
  const { mount, flushPromises } = await import('@vue/test-utils');
  const { loadOverlaySettings } = await import('../../ui/settings/overlay-settings');
  await loadOverlaySettings();
  const { default: HistoryScreen } = await import('../screens/HistoryScreen.vue');
  const screen = mount(HistoryScreen);
  const { bgHistory } = await import('../../ui/game/bg/history/history-store');
  await bgHistory().loaded;
  // The game-window watch asks once at start.
  await vi.waitFor(() => expect(document.double.argsOf('game_window').length).toBeGreaterThan(0));
  await flushPromises();
  const text = (selector: string) => screen.findAll(selector).map((found) => found.text());
  return { screen, feed, document, text, flushPromises };
}

const digits = (text: string | undefined) => text?.replace(/\D/g, '');
const stored = (history: HistoryDocument) => JSON.stringify(history);

describe('the history window', { timeout: 60000 }, () => {
  it.each([
    ['outside a match', null],
    ['in a game against the computer', { vsAi: true }],
    ['while spectating', { spectating: true }],
  ])('is hidden %s', async (_name, match) => {
    const { screen } = await openHistoryWindow(null, match);
    expect(screen.find('[data-test="fit-box"]').exists()).toBe(false);
  });

  it('at the first match of a session shows the current rating as start and now, and no games', async () => {
    const old = game(3 * 60, { ratingBefore: 5900, ratingAfter: 6000 });
    const { text } = await openHistoryWindow(stored({ games: [old], rating: { solo: 6200, duo: null } }), {});
    expect(text('[data-test="rating-start"]').map(digits)).toEqual(['6200']);
    expect(text('[data-test="rating-now"]').map(digits)).toEqual(['6200']);
    expect(text('[data-test="history-empty"]')).toEqual(['В этой сессии игр пока нет']);
    expect(text('[data-test="history-game"]')).toEqual([]);
  });

  it('lists the last 8 of ten session games, newest first, with places and rating changes', async () => {
    const games = Array.from({ length: 10 }, (_, i) =>
      game(100 - i * 10, { placement: (i % 8) + 1, ratingBefore: 6000 + i * 10, ratingAfter: 6010 + i * 10 }),
    );
    games[9] = { ...games[9]!, hero: 'TB_BaconShop_HERO_49_SKIN_A', ratingAfter: 5950 };
    games[8] = { ...games[8]!, ratingAfter: null };
    games[7] = { ...games[7]!, ratingAfter: 6070 + 600 };
    const { screen, text } = await openHistoryWindow(
      stored({ games, rating: { solo: 5950, duo: null } }),
      {},
    );
    await vi.waitFor(() => expect(text('[data-test="history-hero"]')[0]).toBe('Миллифисента'));

    const rows = screen.findAll('[data-test="history-game"]');
    expect(rows).toHaveLength(8);
    expect(text('[data-test="history-place"]')).toEqual(['2', '1', '8', '7', '6', '5', '4', '3']);
    const places = screen.findAll('[data-test="history-place"]');
    expect(places.map((place) => place.classes('good'))).toEqual([
      true,
      true,
      false,
      false,
      false,
      false,
      true,
      true,
    ]);
    expect(places.map((place) => place.find('img.crown').exists())).toEqual([
      false,
      true,
      false,
      false,
      false,
      false,
      false,
      false,
    ]);
    // Newest first: -140 (bad), unknown after, a step above 500, then +10s.
    const changes = screen.findAll('[data-test="history-change"]');
    expect(changes.map((change) => change.text())).toEqual([
      '-140',
      '-',
      '-',
      '+10',
      '+10',
      '+10',
      '+10',
      '+10',
    ]);
    expect(changes.map((change) => change.classes().filter((name) => name !== 'change'))).toEqual([
      ['bad'],
      [],
      [],
      ['good'],
      ['good'],
      ['good'],
      ['good'],
      ['good'],
    ]);
    expect(text('[data-test="history-hero"]').slice(0, 2)).toEqual(['Миллифисента', 'Алекстраза']);
    // The session's first game's rating before, and the current rating.
    expect(text('[data-test="rating-start"]').map(digits)).toEqual(['6000']);
    expect(text('[data-test="rating-now"]').map(digits)).toEqual(['5950']);
  });

  it('in a Duos match shows the Duos session, 2nd place good and 3rd bad', async () => {
    const games = [
      game(50, { duo: true, placement: 3, ratingBefore: 4000, ratingAfter: 3980 }),
      game(30, { duo: true, placement: 2, ratingBefore: 3980, ratingAfter: 4010 }),
      game(20, { placement: 1 }),
    ];
    const { screen } = await openHistoryWindow(stored({ games, rating: { solo: 6000, duo: null } }), {
      duo: true,
    });
    const places = screen.findAll('[data-test="history-place"]');
    expect(places.map((place) => [place.text(), place.classes('good')])).toEqual([
      ['2', true],
      ['3', false],
    ]);
    // No current Duos rating: the newest game's rating after.
    expect(digits(screen.find('[data-test="rating-now"]').text())).toBe('4010');
    expect(digits(screen.find('[data-test="rating-start"]').text())).toBe('4000');
  });

  it('shows a history it cannot read as its error above an empty session, and "-" for unknown ratings', async () => {
    const { text } = await openHistoryWindow('{"games": [', {});
    expect(text('[data-test="history-error"]')).toEqual(['История игр не прочиталась']);
    expect(text('[data-test="history-empty"]')).toEqual(['В этой сессии игр пока нет']);
    expect(text('[data-test="rating-start"]')).toEqual(['-']);
    expect(text('[data-test="rating-now"]')).toEqual(['-']);
  });

  it('takes a game the main window recorded from its change notice', async () => {
    const { document, text, flushPromises } = await openHistoryWindow(null, {});
    expect(text('[data-test="history-game"]')).toEqual([]);
    const recorded: HistoryDocument = {
      games: [game(5, { hero: 'TB_BaconShop_HERO_49', placement: 4, ratingBefore: 6543, ratingAfter: 6580 })],
      rating: { solo: 6580, duo: 4321 },
    };
    document.double.deliver('bg-history-changed', { from: 'main', store: recorded }, 'main');
    await flushPromises();
    expect(text('[data-test="history-place"]')).toEqual(['4']);
    expect(text('[data-test="history-change"]')).toEqual(['+37']);
  });
});
