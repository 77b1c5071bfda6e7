import { afterEach, describe, expect, it, vi } from 'vitest';
import { backendError, freshDocument, json, settle } from '../service/testing';

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

/** A document whose settings store keeps entries in `store`; `failWrites` makes every write fail. */
async function settingsDocument(store = new Map<string, string>(), options: { failWrites?: boolean } = {}) {
  const doc = await freshDocument(
    'ru',
    {
      store_read: (args) => store.get(String(args.name)) ?? null,
      store_write: (args) => {
        if (options.failWrites) throw backendError('failed', 'Не записать vantrel.x.json: нет места');
        store.set(String(args.name), String(args.json));
      },
    },
    () => json(200, { disabled: [] }),
  );
  const helpers = await import('./store');
  const overlay = await import('./overlay-settings');
  return { ...doc, store, helpers, overlay };
}

describe('the store reader', () => {
  const isList = (value: unknown): value is string[] => Array.isArray(value);

  it('moves a copy an older version kept in local storage into the store, once', async () => {
    const { helpers, store, double } = await settingsDocument();
    localStorage.setItem('vantrel.pins', '["BGS_061"]');
    expect(await helpers.storeRead('vantrel.pins', isList)).toEqual({ value: ['BGS_061'], error: '' });
    expect(store.get('vantrel.pins')).toBe('["BGS_061"]');
    expect(localStorage.getItem('vantrel.pins')).toBeNull();
    expect(await helpers.storeRead('vantrel.pins', isList)).toEqual({ value: ['BGS_061'], error: '' });
    const writes = double.sent.filter(
      (message) => message.kind === 'invoke' && message.name === 'store_write',
    );
    expect(writes).toHaveLength(1);
  });

  it('reports a bad store entry and leaves it; removes a bad local entry', async () => {
    const store = new Map([
      ['vantrel.a', '{"x":1}'],
      ['vantrel.b', '{oops'],
    ]);
    const { helpers } = await settingsDocument(store);
    expect(await helpers.storeRead('vantrel.a', isList)).toEqual({
      value: null,
      error: 'Запись vantrel.a повреждена (не та форма)',
      damaged: true,
    });
    expect((await helpers.storeRead('vantrel.b', isList)).error).toMatch(
      /^Запись vantrel\.b повреждена \(.+\)$/,
    );
    expect(store.get('vantrel.a')).toBe('{"x":1}');

    localStorage.setItem('vantrel.c', '7');
    expect(helpers.localRead('vantrel.c', isList)).toEqual({
      value: null,
      error: 'Запись vantrel.c повреждена (не та форма), удалена',
      damaged: true,
    });
    expect(localStorage.getItem('vantrel.c')).toBeNull();
    expect(helpers.localRead('vantrel.c', isList)).toEqual({ value: null, error: '' });
  });

  it('keeps the old local copy when the store cannot take it', async () => {
    const { helpers } = await settingsDocument(new Map(), { failWrites: true });
    localStorage.setItem('vantrel.pins', '["BGS_061"]');
    expect((await helpers.storeRead('vantrel.pins', isList)).value).toEqual(['BGS_061']);
    expect(localStorage.getItem('vantrel.pins')).toBe('["BGS_061"]');
  });

  it('runs a debounced action once, 300 ms after the last call of its key', async () => {
    vi.useFakeTimers();
    const { helpers } = await settingsDocument();
    const runs: string[] = [];
    helpers.debounce('k', () => runs.push('first'));
    vi.advanceTimersByTime(200);
    helpers.debounce('k', () => runs.push('second'));
    vi.advanceTimersByTime(299);
    expect(runs).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(runs).toEqual(['second']);
  });
});

describe('the overlay settings', () => {
  it('accept sizes 70 to 130 in steps of 10 and read a bad stored size as 100', async () => {
    const store = new Map([['vantrel.overlay-settings', '{"off":[],"scale":{"lobby":75,"combat":130}}']]);
    const { overlay } = await settingsDocument(store);
    await overlay.loadOverlaySettings();
    expect([overlay.percent('lobby'), overlay.percent('combat'), overlay.percent('deck')]).toEqual([
      100, 130, 100,
    ]);
    expect(overlay.scale('combat')).toBe(1.3);

    for (const bad of [75, 140, 60, 100.5])
      await expect(overlay.setPercent('lobby', bad)).rejects.toThrow(`Размер ${bad}% вне 70–130 с шагом 10`);
    await overlay.setPercent('lobby', 70);
    await overlay.setPercent('turn', 130);
    expect(JSON.parse(store.get('vantrel.overlay-settings')!)).toEqual({
      off: [],
      scale: { lobby: 70, combat: 130, turn: 130 },
    });
  });

  it('keep the default and say so when the stored settings are of the wrong shape', async () => {
    const store = new Map([['vantrel.overlay-settings', '{"off":"lobby","scale":{}}']]);
    const { overlay, logged } = await settingsDocument(store);
    await overlay.loadOverlaySettings();
    expect(overlay.error.value).toBe('Настройки окон не прочитались — стоят по умолчанию');
    expect(overlay.current.value).toEqual({ off: [], scale: {} });
    expect(store.get('vantrel.overlay-settings')).toBe('{"off":"lobby","scale":{}}');
    expect(logged.map((line) => line.text)).toContain(
      'Настройки окон не прочитались — стоят по умолчанию: Запись vantrel.overlay-settings повреждена (не та форма)',
    );
  });

  it('tell the other windows about a saved change and take theirs, but not their own or a malformed one', async () => {
    const { overlay, double } = await settingsDocument();
    await overlay.loadOverlaySettings();
    await overlay.setOn('marks.heroes', false);
    const notices = double.sent.filter((message) => message.kind === 'emit');
    expect(notices).toEqual([
      {
        kind: 'emit',
        event: 'overlay-settings',
        payload: { from: 'main', settings: { off: ['marks.heroes'], scale: {} } },
      },
    ]);

    double.deliver(
      'overlay-settings',
      { from: 'lobby', settings: { off: ['deck'], scale: { deck: 80 } } },
      'lobby',
    );
    expect(overlay.isChosen('deck')).toBe(false);
    expect(overlay.isChosen('marks.heroes')).toBe(true);
    expect(overlay.percent('deck')).toBe(80);

    double.deliver('overlay-settings', { from: 'main', settings: { off: [], scale: {} } }, 'main');
    expect(overlay.isChosen('deck')).toBe(false);

    double.deliver('overlay-settings', { from: 'lobby', settings: { off: 3 } }, 'lobby');
    expect(overlay.error.value).toBe('Пришли настройки окон не той формы — оставлены прежние');
    expect(overlay.isChosen('deck')).toBe(false);

    await overlay.reset();
    expect(overlay.current.value).toEqual({ off: [], scale: {} });
    expect(overlay.error.value).toBe('');
  });

  it('keep a change in this window when the store cannot save it, and say so', async () => {
    const { overlay, double } = await settingsDocument(new Map(), { failWrites: true });
    await overlay.loadOverlaySettings();
    await overlay.setOn('lobby', false);
    expect(overlay.isChosen('lobby')).toBe(false);
    expect(overlay.error.value).toBe('Настройки окон не сохранились');
    expect(double.sent.some((message) => message.kind === 'emit')).toBe(false);
  });

  it('turn an item off while the service switches it off and back on when the switch is lifted', async () => {
    const { overlay, state } = await settingsDocument();
    const service = await import('../service/service-data');
    state.http = () => json(200, { disabled: ['hero-marks', 'combat-odds'] }, { etag: '"1"' });
    service.featureSwitches();
    await settle(50);
    expect([overlay.isOn('marks.heroes'), overlay.isChosen('marks.heroes')]).toEqual([false, true]);
    expect(overlay.isOn('combat')).toBe(false);
    expect(overlay.isOn('marks.tavern')).toBe(true);

    state.http = () => json(200, { disabled: [] }, { etag: '"2"' });
    await service.featureSwitches().refresh();
    expect(overlay.isOn('marks.heroes')).toBe(true);
  });

  it('name every item of both modes by a message of the catalogue', async () => {
    const { overlay, i18n } = await settingsDocument();
    const names = Object.values(overlay.OVERLAY_ITEMS)
      .flat()
      .flatMap((entry) => [entry, ...entry.parts])
      .map((entry) => [entry.id, i18n.t(entry.name)]);
    expect(names).toContainEqual(['panel.pinned', 'Закреплённые сборки']);
    expect(names).toContainEqual(['damage.opponent', 'Стол соперника']);
    for (const [id, name] of names) expect(name, id).not.toMatch(/^windows\./);
    for (const id of Object.values(overlay.FEATURE_ITEMS))
      expect(names.map(([known]) => known)).toContain(id);
  });
});

describe('the main window place', () => {
  const monitor = { name: 'A', x: 0, y: 0, width: 1920, height: 1080, scaleFactor: 1, primary: true };

  async function placeDocument(saved: unknown, screens = [monitor]) {
    const store = new Map<string, string>();
    if (saved !== undefined) store.set('vantrel.window.main.place2', JSON.stringify(saved));
    const doc = await settingsDocument(store);
    const moves: unknown[] = [];
    const inner = (await import('../bridge')).currentTransport();
    (await import('../bridge')).useTransport({
      label: 'main',
      connect: (sink) => inner.connect(sink),
      post: async (message) => {
        if (message.kind !== 'window') return inner.post(message);
        if (message.op === 'monitors') return screens;
        if (message.op === 'setPosition') moves.push({ x: message.x, y: message.y });
        return null;
      },
    });
    const place = await import('./window-place');
    return { ...doc, place, moves };
  }

  it('restores a place on a monitor and ignores one on a monitor that is gone', async () => {
    const here = await placeDocument({ x: 1920, y: 1079 });
    await here.place.restoreWindowPlace('main');
    expect(here.moves).toEqual([{ x: 1920, y: 1079 }]);

    const gone = await placeDocument({ x: 2500, y: 100 });
    await gone.place.restoreWindowPlace('main');
    const bottomEdge = await placeDocument({ x: 10, y: 1080 });
    await bottomEdge.place.restoreWindowPlace('main');
    expect([gone.moves, bottomEdge.moves]).toEqual([[], []]);
  });

  it("saves the user's moves after a press in a drag region, not the program's own", async () => {
    vi.useFakeTimers();
    const doc = await placeDocument(undefined);
    const target = new EventTarget();
    doc.place.saveWindowPlace(target, 'main');
    const pressOn = (inDragRegion: boolean) => {
      const event = new Event('mousedown');
      Object.defineProperties(event, {
        button: { value: 0 },
        target: {
          value: {
            closest: (selector: string) => (inDragRegion && selector === '[data-drag-region]' ? {} : null),
          },
        },
      });
      target.dispatchEvent(event);
    };

    doc.double.deliver('window-moved', { x: 50, y: 60 }, 'main');
    await vi.advanceTimersByTimeAsync(400);
    expect(doc.store.has('vantrel.window.main.place2')).toBe(false);

    pressOn(false);
    doc.double.deliver('window-moved', { x: 51, y: 60 }, 'main');
    await vi.advanceTimersByTimeAsync(400);
    expect(doc.store.has('vantrel.window.main.place2')).toBe(false);

    pressOn(true);
    doc.double.deliver('window-moved', { x: 300, y: 200 }, 'main');
    await vi.advanceTimersByTimeAsync(900);
    doc.double.deliver('window-moved', { x: 320, y: 210 }, 'main');
    await vi.advanceTimersByTimeAsync(400);
    expect(doc.store.get('vantrel.window.main.place2')).toBe('{"x":320,"y":210}');

    await vi.advanceTimersByTimeAsync(2000);
    doc.double.deliver('window-moved', { x: 5, y: 5 }, 'main');
    await vi.advanceTimersByTimeAsync(400);
    expect(doc.store.get('vantrel.window.main.place2')).toBe('{"x":320,"y":210}');
  });
});
