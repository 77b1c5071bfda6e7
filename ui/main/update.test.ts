import { afterEach, describe, expect, it } from 'vitest';
import { setLanguage } from '../i18n/translate';
import {
  CHECK_EVERY_MS,
  MARKER_KEY,
  createUpdateBanner,
  percentOf,
  shownNotes,
  type DownloadEvent,
  type UpdateOffer,
  type UpdateServices,
} from './update';

const offer = (version: string, rid = 1, extra: Partial<UpdateOffer> = {}): UpdateOffer => ({
  rid,
  currentVersion: '0.1.0',
  version,
  rawJson: { version },
  ...extra,
});

/** The program as the banner sees it: answers set by the test, every call written down. */
function fakeProgram(running = '0.1.0') {
  const calls: string[] = [];
  const stored = new Map<string, string>();
  const logs: [string, string][] = [];
  let clock = 0;
  let timer: { ms: number; job: () => void } | null = null;
  const state = {
    offers: [] as (UpdateOffer | null | Error)[],
    events: [] as { after: number; event: DownloadEvent }[],
    downloadFails: null as Error | null,
    markerAtInstall: null as string | null,
  };
  const services: UpdateServices = {
    check: async (query) => {
      calls.push(`check ${JSON.stringify(query)}`);
      const next = state.offers.length > 1 ? state.offers.shift()! : (state.offers[0] ?? null);
      if (next instanceof Error) throw next;
      return next;
    },
    release: async (rid) => void calls.push(`release ${rid}`),
    download: async (rid, onEvent) => {
      calls.push(`download ${rid}`);
      for (const { after, event } of state.events) {
        clock += after;
        onEvent(event);
      }
      if (state.downloadFails) throw state.downloadFails;
    },
    install: async (rid) => {
      state.markerAtInstall = stored.get(MARKER_KEY) ?? null;
      calls.push(`install ${rid}`);
    },
    restart: async () => void calls.push('restart'),
    version: async () => running,
    storage: {
      getItem: (key) => stored.get(key) ?? null,
      setItem: (key, value) => void stored.set(key, value),
      removeItem: (key) => void stored.delete(key),
    },
    now: () => clock,
    wait: async (ms) => void (clock += ms),
    every: (ms, job) => {
      timer = { ms, job };
      return () => (timer = null);
    },
    log: (level, text) => void logs.push([level, text]),
  };
  return { services, calls, stored, logs, state, timer: () => timer };
}

afterEach(() => setLanguage('ru'));

describe('update banner at start', () => {
  it('says the last update took and installs a newer offer at once', async () => {
    const program = fakeProgram('0.2.0');
    program.stored.set(MARKER_KEY, '0.2.0');
    program.state.offers = [offer('0.3.0', 1), offer('0.3.0', 2)];
    const banner = createUpdateBanner(program.services);
    await banner.start();
    expect(banner.updated.value).toEqual({ version: '0.2.0', current: '0.2.0', ok: true });
    expect(program.calls).toEqual([
      'check {"intl":false,"lang":null}',
      'check {"intl":false,"lang":null}',
      'release 1',
      'download 2',
      'install 2',
      'restart',
    ]);
    expect(program.state.markerAtInstall).toBe('0.3.0');
    expect(program.logs).toContainEqual(['info', 'Обновление до 0.2.0 установилось']);
    expect(program.timer()?.ms).toBe(CHECK_EVERY_MS);
  });

  it('after an update that did not take, offers the next one without installing it; the button still works', async () => {
    const program = fakeProgram('0.1.0');
    program.stored.set(MARKER_KEY, '0.2.0');
    program.state.offers = [offer('0.2.0')];
    const banner = createUpdateBanner(program.services);
    await banner.start();
    expect(banner.updated.value).toEqual({ version: '0.2.0', current: '0.1.0', ok: false });
    expect(program.stored.has(MARKER_KEY)).toBe(false);
    expect(banner.update.value?.version).toBe('0.2.0');
    expect(program.calls).toEqual(['check {"intl":false,"lang":null}']);

    await banner.install();
    expect(program.calls.slice(1)).toEqual([
      'check {"intl":false,"lang":null}',
      'download 1',
      'install 1',
      'restart',
    ]);
  });

  it('asks the intl install with the UI language, and logs a failed check without dropping the offer', async () => {
    setLanguage('ja');
    const program = fakeProgram();
    program.state.offers = [new Error('Сервер обновлений не ответил')];
    const banner = createUpdateBanner(program.services);
    banner.update.value = offer('0.2.0');
    await banner.check();
    expect(program.calls).toEqual(['check {"intl":true,"lang":"ja"}']);
    expect(banner.update.value?.version).toBe('0.2.0');
    expect(program.logs).toEqual([['warn', 'Проверка обновления не прошла: Сервер обновлений не ответил']]);
  });
});

describe('update download', () => {
  it('adds the chunks up and measures the speed over half-second samples', async () => {
    const program = fakeProgram();
    program.state.offers = [offer('0.2.0')];
    program.state.events = [
      { after: 0, event: { rid: 1, event: 'Started', contentLength: 4_000_000 } },
      { after: 200, event: { rid: 1, event: 'Progress', chunkLength: 1_000_000 } },
      { after: 300, event: { rid: 1, event: 'Progress', chunkLength: 1_000_000 } },
      { after: 250, event: { rid: 1, event: 'Progress', chunkLength: 2_000_000 } },
    ];
    program.state.downloadFails = new Error('stop here');
    const banner = createUpdateBanner(program.services);
    banner.update.value = offer('0.2.0');
    const seen: unknown[] = [];
    const events = program.state.events.length;
    const original = program.services.download;
    program.services.download = (rid, onEvent) =>
      original(rid, (event) => {
        onEvent(event);
        seen.push({ ...banner.download.value });
      });
    await banner.install();
    expect(seen).toHaveLength(events);
    expect(seen[1]).toMatchObject({ done: 1_000_000, total: 4_000_000, speed: 0 });
    // 2 MB in the first 500 ms.
    expect(seen[2]).toMatchObject({ done: 2_000_000, speed: 4_000_000 });
    expect(seen[3]).toMatchObject({ done: 4_000_000, speed: 4_000_000 });
    expect(percentOf(seen[3] as never)).toBe(100);
  });

  it('a failed download clears the marker and the progress, logs why and shows the failure', async () => {
    const program = fakeProgram();
    program.state.offers = [offer('0.2.0')];
    program.state.downloadFails = new Error(
      'Подпись обновления не сходится с ключом программы: пакет не установлен',
    );
    const banner = createUpdateBanner(program.services);
    banner.update.value = offer('0.2.0');
    await banner.install();
    expect(banner.download.value).toBeNull();
    expect(banner.error.value).toBe('errors.updateFailed');
    expect(program.stored.has(MARKER_KEY)).toBe(false);
    expect(program.calls).not.toContain('install 1');
    expect(program.logs).toEqual([
      [
        'error',
        'Обновление не установилось: Подпись обновления не сходится с ключом программы: пакет не установлен',
      ],
    ]);
  });

  it('stops when the second check finds no offer any more', async () => {
    const program = fakeProgram();
    program.state.offers = [null];
    const banner = createUpdateBanner(program.services);
    banner.update.value = offer('0.2.0', 7);
    await banner.install();
    expect(program.calls).toEqual(['check {"intl":false,"lang":null}', 'release 7']);
    expect(banner.download.value).toBeNull();
    expect(banner.update.value).toBeNull();
  });

  it('knows no percentage without the total', () => {
    expect(percentOf({ done: 5, total: 0, speed: 0, installing: false })).toBeNull();
    expect(percentOf({ done: 1, total: 3, speed: 0, installing: false })).toBe(33);
    expect(percentOf({ done: 9, total: 3, speed: 0, installing: false })).toBe(100);
  });
});

describe('release notes', () => {
  it.each([
    ['ru', 'ru', true],
    ['ru', undefined, true],
    ['es', undefined, false],
    ['es', 'en', true],
    ['ja', 'en', true],
    ['ru', 'en', false],
    ['es', 'ja', false],
    ['ja', 'ja', true],
  ])('in %s with notes marked %s: shown %s', (lang, notesLang, shown) => {
    const release = offer('0.2.0', 1, {
      body: 'notes',
      rawJson: notesLang ? { notesLang } : {},
    });
    expect(shownNotes(release, lang)).toBe(shown ? 'notes' : null);
  });

  it('shows none without a body', () => {
    expect(shownNotes(offer('0.2.0'), 'ru')).toBeNull();
  });
});
