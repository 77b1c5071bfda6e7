import { afterEach, describe, expect, it, vi } from 'vitest';
import { HISTORY_KEY, type HistoryDocument } from './history-doc';
import { SettingsBackend, openDocument, relay } from './testing';

const stored: HistoryDocument = {
  games: [
    {
      endedAt: '2026-12-10T12:00:00.000Z',
      hero: 'TB_BaconShop_HERO_49',
      placement: 4,
      duo: false,
      ratingBefore: 6000,
      ratingAfter: 6040,
      board: [{ cardId: 'BGS_127', attack: 22, health: 25 }],
    },
  ],
  rating: { solo: 6040, duo: null },
};
const empty: HistoryDocument = { games: [], rating: { solo: null, duo: null } };

afterEach(() => vi.unstubAllGlobals());

describe('the history store', () => {
  it('loads the stored history and shares each save with the other documents', async () => {
    const backend = new SettingsBackend();
    backend.entries.set(HISTORY_KEY, JSON.stringify(stored));
    const main = await openDocument('main', backend);
    const history = main.store.bgHistory();
    const overlay = await openDocument('history', backend);
    const shown = overlay.store.bgHistory();
    await Promise.all([history.loaded, shown.loaded]);
    expect(history.store.value).toEqual(stored);

    const next: HistoryDocument = { ...stored, rating: { solo: 6040, duo: 4100 } };
    await history.save(next);
    expect(JSON.parse(backend.entries.get(HISTORY_KEY)!)).toEqual(next);
    expect(main.double.sent.filter((message) => message.kind === 'emit')).toEqual([
      { kind: 'emit', event: 'bg-history-changed', payload: { from: 'main', store: next } },
    ]);
    relay(main, [overlay]);
    expect(shown.store.value).toEqual(next);
    expect(shown.error.value).toBe('');
    // Its own notice, looped back by the back end, leaves a document's newer copy alone.
    const later: HistoryDocument = { ...next, games: [] };
    history.store.value = later;
    main.double.deliver('bg-history-changed', { from: 'main', store: next }, 'main');
    expect(history.store.value).toBe(later);
  });

  it.each([
    ['text that is not JSON', () => '{"games": ['],
    ['JSON of the wrong shape', () => JSON.stringify({ games: [{ hero: 'TB_BaconShop_HERO_49' }] })],
    [
      'an unreadable entry',
      () => {
        throw new Error('нет доступа');
      },
    ],
  ])('reports %s, uses the empty history and replaces the entry at the next save', async (_name, read) => {
    const backend = new SettingsBackend();
    const main = await openDocument('main', backend, { store_read: read });
    const history = main.store.bgHistory();
    await history.loaded;
    expect(history.error.value).toBe('История игр не прочиталась');
    expect(history.store.value).toEqual(empty);

    await history.save(stored);
    expect(history.error.value).toBe('');
    expect(JSON.parse(backend.entries.get(HISTORY_KEY)!)).toEqual(stored);
  });

  it('keeps its history when a notice of the wrong shape comes, and says so', async () => {
    const backend = new SettingsBackend();
    backend.entries.set(HISTORY_KEY, JSON.stringify(stored));
    const overlay = await openDocument('history', backend);
    const history = overlay.store.bgHistory();
    await history.loaded;
    overlay.double.deliver('bg-history-changed', { from: 'main', store: { games: 'none' } }, 'main');
    overlay.double.deliver('bg-history-changed', null, 'main');
    expect(history.store.value).toEqual(stored);
    expect(history.error.value).toBe('Пришла история игр не той формы — оставлена прежняя');
  });

  it('takes a document it could not write, says so and tells no other document', async () => {
    const backend = new SettingsBackend();
    const main = await openDocument('main', backend);
    const history = main.store.bgHistory();
    await history.loaded;
    backend.failWrites = true;
    await history.save(stored);
    expect(history.store.value).toEqual(stored);
    expect(history.error.value).toBe('История игр не сохранилась');
    expect(main.double.sent.some((message) => message.kind === 'emit')).toBe(false);
  });

  it('lets a notice that came during the load win over the older stored copy', async () => {
    const backend = new SettingsBackend();
    backend.entries.set(HISTORY_KEY, JSON.stringify(stored));
    let answer: (text: string | null) => void = () => {};
    const overlay = await openDocument('history', backend, {
      store_read: () => new Promise((done) => (answer = done)),
    });
    const history = overlay.store.bgHistory();
    await Promise.resolve();
    const newer: HistoryDocument = { ...stored, rating: { solo: 6100, duo: null } };
    overlay.double.deliver('bg-history-changed', { from: 'main', store: newer }, 'main');
    answer(JSON.stringify(stored));
    await history.loaded;
    expect(history.store.value).toEqual(newer);
  });
});
