import { afterEach, describe, expect, it, vi } from 'vitest';
import type { LanguageCode } from '../i18n';
import { backendError, freshDocument, json, settle, type HttpHandler, type SentRequest } from './testing';

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

const PACK = { version: 3, updatedAt: '2025-11-20T06:00:00Z', cards: [{ id: 'BGS_061', tier: 1 }] };
const BASE = {
  version: 1,
  standardSets: ['CORE'],
  cards: [
    { id: 'EX1_287', dbfId: 113, classes: ['MAGE'], secret: true, collectible: true },
    { id: 'EX1_130', dbfId: 1029, classes: ['PALADIN', 'MAGE'], secret: true, collectible: true },
    { id: 'EX1_130t', dbfId: 1030, classes: ['PALADIN'], secret: true, collectible: false },
  ],
};

async function dataDocument(code: LanguageCode, http: HttpHandler) {
  const doc = await freshDocument(code, {}, http);
  const data = await import('./service-data');
  return { ...doc, data };
}

const paths = (requests: SentRequest[]) => requests.map((request) => new URL(request.url).pathname);

describe('the cached service documents', () => {
  it('show the stored copy at once, keep it on 304 and replace it with a newer one', async () => {
    vi.useFakeTimers();
    let answer: () => ReturnType<HttpHandler> = () => json(304, '');
    const doc = await dataDocument('es', () => answer());
    localStorage.setItem('vantrel.cards.es', JSON.stringify({ etag: '"v1"', base: BASE }));
    localStorage.setItem('vantrel.cards', '{}');
    localStorage.setItem('vantrel.cards.en', '{}');
    localStorage.setItem('vantrel.cards.ja', '{}');
    localStorage.setItem('vantrel.pack.en', '{}');

    const base = doc.data.cardBase();
    base.start();
    expect(base.byDbf.value.get(1029)?.id).toBe('EX1_130');
    expect(base.secretsByClass.value.get('MAGE')?.map((card) => card.id)).toEqual(['EX1_287', 'EX1_130']);
    expect(base.secretsByClass.value.get('PALADIN')?.map((card) => card.id)).toEqual(['EX1_130']);
    expect([...base.standardSets.value]).toEqual(['CORE']);
    for (const gone of ['vantrel.cards', 'vantrel.cards.en', 'vantrel.cards.ja'])
      expect(localStorage.getItem(gone), gone).toBeNull();
    expect(localStorage.getItem('vantrel.pack.en')).toBe('{}'); // another resource's key

    await vi.advanceTimersByTimeAsync(0);
    expect(doc.requests.map((request) => [request.url, request.headers['If-None-Match']])).toEqual([
      ['https://intl.test/api/app/cards?lang=es', '"v1"'],
    ]);
    expect(base.byId.value.has('EX1_287')).toBe(true);

    // The normal refresh comes after six hours, now with a new document.
    const newer = { ...BASE, version: 2, cards: [{ id: 'CS2_029', dbfId: 315 }] };
    answer = () => json(200, newer, { etag: '"v2"' });
    await vi.advanceTimersByTimeAsync(6 * 3_600_000 - 1);
    expect(doc.requests).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(doc.requests).toHaveLength(2);
    expect(base.byId.value.has('CS2_029')).toBe(true);
    expect(JSON.parse(localStorage.getItem('vantrel.cards.es')!)).toEqual({ etag: '"v2"', base: newer });
  });

  it('drop a damaged stored copy with a log line and wait for the service', async () => {
    const doc = await dataDocument('ru', () => new Promise(() => {}));
    localStorage.setItem('vantrel.pack', JSON.stringify({ etag: '"x"', pack: { version: 1, cards: {} } }));
    localStorage.setItem('vantrel.cards', JSON.stringify({ etag: '"x"' }));
    doc.data.statisticsPack();
    doc.data.cardBase().start();
    await settle();
    expect(doc.data.packResource.data.value).toBeNull();
    expect(localStorage.getItem('vantrel.pack')).toBeNull();
    expect(localStorage.getItem('vantrel.cards')).toBeNull();
    expect(doc.logged).toEqual([
      { level: 'warn', text: 'Сохранённая копия статистики повреждена (нет полей), загружаем заново' },
      { level: 'warn', text: 'Сохранённая копия базы карт повреждена (нет полей), загружаем заново' },
    ]);
    expect(doc.data.packStatus.value).toBe('Загружаем статистику…');
  });

  it('keep the last good copy when the service is down or answers garbage, and say so', async () => {
    vi.useFakeTimers();
    let answer: () => ReturnType<HttpHandler> = () => {
      throw backendError('no_answer', 'Соединение отклонено');
    };
    const doc = await dataDocument('ru', () => answer());
    localStorage.setItem('vantrel.pack', JSON.stringify({ etag: '"good"', pack: PACK }));
    const { pack, error } = doc.data.statisticsPack();
    await vi.advanceTimersByTimeAsync(0);
    expect(pack.value).toEqual(PACK);
    expect(error.value).toBe('');
    expect(doc.data.packStatus.value).toMatch(/^База обновлена .+ · нет связи с сервером Vantrel$/);

    for (const garbage of [
      () => ({ status: 200, headers: {}, body: '{"version": 4, "cards": [' }),
      () => json(200, { version: 4, cards: 'all' }, { etag: '"bad"' }),
      () => json(503, { message: 'перегружен' }),
    ]) {
      answer = garbage;
      await doc.data.packResource.refresh();
      expect(pack.value).toEqual(PACK);
      expect(JSON.parse(localStorage.getItem('vantrel.pack')!)).toEqual({ etag: '"good"', pack: PACK });
      expect(doc.data.packStatus.value).toMatch(/ · сервер ответил ошибкой$/);
    }
    expect(doc.logged.filter((line) => line.level === 'warn').map((line) => line.text)).toEqual([
      'GET /app/pack?mmr=100: нет ответа сервера: Соединение отклонено',
      '/app/pack?mmr=100: не загрузилось, повтор через 10 с: нет связи с сервером Vantrel',
      expect.stringMatching(/^\/app\/pack\?mmr=100: не загрузилось, повтор через 20 с: /),
      '/app/pack?mmr=100: не загрузилось, повтор через 40 с: ответ сервера не той формы',
      '/app/pack?mmr=100: не загрузилось, повтор через 80 с: перегружен',
    ]);
  });

  it('show the failure only while there is no copy, and retry after 10, 20, 40, 80, 160, then 300 s', async () => {
    vi.useFakeTimers();
    const doc = await dataDocument('en', () => json(500, { message: 'broken' }));
    const { disabled, error } = doc.data.featureSwitches();
    await vi.advanceTimersByTimeAsync(0);
    expect(error.value).toBe('the server returned an error');
    const at: number[] = [];
    const start = Date.now();
    for (let i = 0; i < 7; i += 1) {
      const before = doc.requests.length;
      while (doc.requests.length === before) await vi.advanceTimersByTimeAsync(1000);
      at.push((Date.now() - start) / 1000);
    }
    expect(at.map((s, i) => s - (at[i - 1] ?? 0))).toEqual([10, 20, 40, 80, 160, 300, 300]);
    expect(disabled.value.size).toBe(0);
  });

  it('refresh every started document each time the game starts running', async () => {
    const { ref } = await import('vue');
    const doc = await dataDocument('ru', () => json(200, { disabled: ['game-memory'] }, { etag: '"f"' }));
    const running = ref(false);
    doc.data.refreshWhenRunning(running);
    doc.data.featureSwitches();
    await settle(50);
    expect(paths(doc.requests)).toEqual(['/api/app/flags']);
    running.value = true;
    await settle(50);
    running.value = false;
    await settle(50);
    running.value = true;
    await settle(50);
    // The pack and the card base were never started in this document.
    expect(paths(doc.requests)).toEqual(['/api/app/flags', '/api/app/flags', '/api/app/flags']);
    expect(doc.requests[2]!.headers['If-None-Match']).toBe('"f"');
  });
});

describe('the game memory gate', () => {
  const RANKS = [
    { format: 2, league: 5, starLevel: 31, stars: 2, legendRank: 0 },
    { format: 3, league: 5, starLevel: 10, stars: 1, legendRank: 0 },
    { format: 1, league: 5, starLevel: 0, stars: 0, legendRank: 0 },
    { format: 4, league: 5, starLevel: 51, stars: 0, legendRank: 812 },
  ];

  async function memoryDocument(localSwitch: string | null, disabled: string[] = []) {
    vi.resetModules();
    const doc = await freshDocument(
      'ru',
      {
        memory_set_enabled: () => null,
        memory_ranks: () => RANKS,
        memory_account: () => ({ bnetHi: '1', bnetLo: '2', gameHi: '3', gameLo: '4', battletag: 'A#1' }),
      },
      () => json(200, { disabled }, { etag: '"d"' }),
    );
    if (localSwitch !== null) localStorage.setItem('vantrel.memory', localSwitch);
    const gate = await import('./memory-gate');
    const data = await import('./service-data');
    const sentCommands = () =>
      doc.double.sent.flatMap((message) =>
        message.kind === 'invoke' && message.name !== 'app_log' ? [[message.name, message.args]] : [],
      );
    return { ...doc, gate, data, sentCommands };
  }

  it('with the local switch at "0" tells the back end once and asks it nothing', async () => {
    const doc = await memoryDocument('0');
    await doc.gate.startMemoryGate();
    expect(await doc.gate.ranks()).toBeNull();
    expect(await doc.gate.account()).toBeNull();
    expect(doc.gate.enabled()).toBe(false);
    expect(doc.sentCommands()).toEqual([['memory_set_enabled', { enabled: false }]]);
  });

  it('answers null from the next read on once the service switches game memory off', async () => {
    const doc = await memoryDocument(null);
    void doc.gate.startMemoryGate();
    expect(await doc.gate.account()).toMatchObject({ battletag: 'A#1' });
    doc.state.http = () => json(200, { disabled: ['game-memory'] }, { etag: '"e"' });
    await doc.data.featureSwitches().refresh();
    expect(await doc.gate.account()).toBeNull();
    expect(doc.sentCommands()).toEqual([
      ['memory_set_enabled', { enabled: true }],
      ['memory_account', {}],
    ]);
  });

  it('waits for the back end to be told, and sends one read of a kind at a time', async () => {
    const doc = await memoryDocument(null);
    let release!: () => void;
    doc.double.handle('memory_set_enabled', () => new Promise<null>((done) => (release = () => done(null))));
    void doc.gate.startMemoryGate();
    const first = doc.gate.ranks();
    const second = doc.gate.ranks();
    await settle();
    expect(doc.sentCommands().map(([name]) => name)).toEqual(['memory_set_enabled']);
    release();
    expect(await first).toEqual(RANKS);
    expect(await second).toEqual(RANKS);
    expect(doc.sentCommands().map(([name]) => name)).toEqual(['memory_set_enabled', 'memory_ranks']);
  });

  it('passes a failure of the command to the caller', async () => {
    const doc = await memoryDocument(null);
    doc.double.handle('memory_rating', () => {
      throw backendError('failed', 'поле m_mode у пустого объекта');
    });
    await expect(doc.gate.rating()).rejects.toThrow('поле m_mode у пустого объекта');
  });

  it('maps ranks of the three formats with a star level, in order', async () => {
    const { gate } = await memoryDocument(null);
    expect(gate.mapRanks(RANKS)).toEqual([
      { format: 'standard', starLevel: 31, stars: 2, legendRank: 0 },
      { format: 'twist', starLevel: 51, stars: 0, legendRank: 812 },
    ]);
    expect(gate.mapRanks(null)).toEqual([]);
  });
});
