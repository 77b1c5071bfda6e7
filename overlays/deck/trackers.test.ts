// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import type { DeckSide, DeckState } from '../../ui/game/deck/deck-state';
import type { LanguageCode } from '../../ui/i18n';
import { freshDocument, json, type HttpHandler, type SentRequest } from '../../ui/service/testing';
import { encodeDeckCode } from './deck-code';

// The first load of the components compiles them, which can take seconds on a busy machine.
beforeAll(async () => {
  await Promise.all([
    import('./DeckTracker.vue'),
    import('./OpponentTracker.vue'),
    import('./MulliganMarks.vue'),
  ]);
}, 60_000);

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

const BASE = {
  version: 1,
  standardSets: ['CORE'],
  cards: [
    { id: 'BOLT', dbfId: 1, name: 'Молния', cost: 1 },
    { id: 'WAVE', dbfId: 2, name: 'Волна', cost: 3 },
    { id: 'GIANT', dbfId: 3, name: 'Великан', cost: 8 },
    { id: 'SEER', dbfId: 5, name: 'Провидица', cost: 2, deckPlacement: 'top' },
    { id: 'CORE_BOLT', dbfId: 6, name: 'Молния', cost: 1 },
    { id: 'IMP', dbfId: 7, name: 'Бес', cost: 1 },
    { id: 'HERO_02', dbfId: 1066, name: 'Шаман', classes: ['SHAMAN'] },
    { id: 'HERO_DUAL', dbfId: 9, name: 'Двойной', classes: ['SHAMAN', 'MAGE'] },
  ],
};
const STANDARD = encodeDeckCode({
  format: 2,
  heroes: [1066],
  cards: [
    { dbfId: 1, count: 2 },
    { dbfId: 2, count: 1 },
    { dbfId: 3, count: 1 },
  ],
});
const WILD = encodeDeckCode({ format: 1, heroes: [1066], cards: [{ dbfId: 1, count: 2 }] });
const ANSWER = {
  archetype: 'Шаман',
  cards: [
    { card: { id: 'BOLT', name: 'Молния', cost: 1 }, keepRate: 0.724 },
    { card: { id: 'GIANT', name: 'Великан', cost: 8 }, keepRate: 0.05 },
  ],
};

const side = (fields: Partial<DeckSide> = {}): DeckSide => ({
  hero: 'HERO_02',
  heroClass: 'SHAMAN',
  deckCount: 26,
  handCount: 4,
  drawn: [],
  played: [],
  hand: [],
  secrets: [],
  secretsRevealed: [],
  boardDamage: { damage: 0, infinite: false },
  deckMarked: [],
  ...fields,
});
const state = (
  me: Partial<DeckSide> = {},
  opponent: Partial<DeckSide> = {},
  mulligan = false,
): DeckState => ({
  active: true,
  gameType: 'GT_RANKED',
  mulligan,
  formatType: 'FT_STANDARD',
  me: side(me),
  opponent: side({ heroClass: 'WARLOCK', ...opponent }),
  secretEvents: [],
});

/** The service: the card base, no switched-off features, and the mulligan answer given. */
function service(mulligan: () => ReturnType<HttpHandler> = () => json(200, ANSWER)): HttpHandler {
  return (request: SentRequest) => {
    const path = new URL(request.url).pathname.replace(/^\/api/, '');
    if (path === '/app/cards') return json(200, BASE);
    if (path === '/app/flags') return json(200, { disabled: [] });
    if (path === '/std/mulligan') return mulligan();
    return json(404, { message: 'нет такого' });
  };
}

async function document(selected: () => unknown, http = service(), code: LanguageCode = 'ru') {
  const doc = await freshDocument(code, { selected_deck: selected }, http);
  return doc;
}

const texts = (wrapper: ReturnType<typeof mount>, test: string) =>
  wrapper.findAll(`[data-test="${test}"]`).map((found) => found.text());

describe('deck tracker', () => {
  async function tracker(selected: () => unknown, deck: DeckState) {
    const doc = await document(selected);
    const { default: DeckTracker } = await import('./DeckTracker.vue');
    const wrapper = mount(DeckTracker, { props: { deck, logPath: '/logs/Power.log' } });
    await flushPromises();
    await vi.waitFor(() => expect(wrapper.findAll('[data-test="card-row"]').length).toBeGreaterThan(0));
    return { doc, wrapper };
  }

  it('counts the copies down as they are drawn, dims a card with none left, and shows the counts', async () => {
    const { doc, wrapper } = await tracker(
      () => ({ name: 'Мой шаман', code: STANDARD }),
      state({ drawn: ['BOLT'], handCount: 4, deckCount: 26 }),
    );
    expect(doc.double.argsOf('selected_deck')).toEqual([{ powerLog: '/logs/Power.log' }]);
    expect(wrapper.find('[data-test="tracker-title"]').text()).toBe('Мой шаман');
    const rows = () =>
      wrapper
        .findAll('[data-test="card-row"]')
        .map((row) => [
          row.find('[data-test="card-name"]').text(),
          row.find('[data-test="card-cost"]').text(),
          row.find('[data-test="row-badge"]').exists() ? row.find('[data-test="row-badge"]').text() : null,
          row.classes('dimmed'),
        ]);
    expect(rows()).toEqual([
      ['Молния', '1', '1', false],
      ['Волна', '3', null, false],
      ['Великан', '8', null, false],
    ]);
    expect(wrapper.find('[data-test="row-badge"]').attributes('title')).toBe('Осталось 1 из 2');
    expect([texts(wrapper, 'hand-count'), texts(wrapper, 'deck-count')]).toEqual([['4'], ['26']]);

    await wrapper.setProps({ deck: state({ drawn: ['BOLT', 'BOLT', 'GIANT'], deckCount: 24 }) });
    expect(rows()).toEqual([
      ['Молния', '1', '0', true],
      ['Волна', '3', null, false],
      ['Великан', '8', null, true],
    ]);
    expect(texts(wrapper, 'deck-count')).toEqual(['24']);
    expect(wrapper.find('[data-test="deck-mismatch"]').exists()).toBe(false);
  });

  it('lists a card put on top by a known effect above the deck and takes its copy out', async () => {
    const marked = [
      { cardId: 'WAVE', created: false, marks: [{ how: 'enter' as const, sources: ['SEER'], order: 1 }] },
    ];
    const { wrapper } = await tracker(() => ({ name: '', code: STANDARD }), state({ deckMarked: marked }));
    expect(wrapper.find('[data-test="tracker-title"]').text()).toBe('Моя колода');
    expect(wrapper.find('[data-test="deck-top"]').text()).toContain('Верх колоды');
    expect(texts(wrapper, 'deck-top').join()).toContain('Волна');
    expect(wrapper.find('[data-test="deck-rows"]').text()).not.toContain('Волна');
  });

  it('warns when most drawn cards are not in the deck the game logged', async () => {
    const { wrapper } = await tracker(
      () => ({ name: 'Старая', code: STANDARD }),
      state({ drawn: ['IMP', 'CORE_BOLT', 'WAVE'] }),
    );
    expect(wrapper.find('[data-test="deck-mismatch"]').text()).toBe(
      'Карты матча не из этой колоды: игра записала колоду прошлого матча.',
    );
  });

  it.each([
    [() => null, 'Игра не записала колоду этого матча: включите раздел [Decks] в log.config'],
    [() => ({ name: 'x', code: 'AAEC' }), 'Колода матча не прочиталась'],
  ])('shows the reason for a missing deck and still the counts (%#)', async (selected, text) => {
    const doc = await document(selected);
    const { default: DeckTracker } = await import('./DeckTracker.vue');
    const wrapper = mount(DeckTracker, { props: { deck: state(), logPath: '/logs/Power.log' } });
    await vi.waitFor(() => expect(texts(wrapper, 'deck-error')).toEqual([text]));
    expect(wrapper.find('[data-test="deck-rows"]').exists()).toBe(false);
    expect(texts(wrapper, 'hand-count')).toEqual(['4']);
    expect(doc.double.argsOf('selected_deck')).toHaveLength(1);
  });
});

describe('opponent tracker', () => {
  it('lists the played cards newest first with the own turn, a hidden one as a secret', async () => {
    await document(() => null, service(), 'en');
    const { default: OpponentTracker } = await import('./OpponentTracker.vue');
    const deck = state(
      {},
      {
        handCount: 5,
        deckCount: 20,
        played: [
          { cardId: 'IMP', turn: 2, created: false },
          { cardId: '', turn: 4, created: false },
          { cardId: 'GIANT', turn: 7, created: false },
        ],
      },
    );
    const wrapper = mount(OpponentTracker, { props: { deck } });
    await vi.waitFor(() => expect(texts(wrapper, 'card-name')).toEqual(['Великан', 'Secret', 'Бес']));
    expect(wrapper.find('[data-test="tracker-title"]').text()).toBe('Opponent');
    expect(texts(wrapper, 'row-badge')).toEqual(['turn 4', 'turn 2', 'turn 1']);
    expect([texts(wrapper, 'hand-count'), texts(wrapper, 'deck-count')]).toEqual([['5'], ['20']]);
  });
});

describe('mulligan marks', () => {
  async function marks(deck: DeckState, code: string, http = service()) {
    vi.stubGlobal('innerWidth', 1600);
    vi.stubGlobal('innerHeight', 1000);
    const doc = await document(() => ({ name: 'Шаман', code }), http);
    const { default: MulliganMarks } = await import('./MulliganMarks.vue');
    const wrapper = mount(MulliganMarks, { props: { deck, logPath: '/logs/Power.log', shown: true } });
    return { doc, wrapper };
  }

  it('shows the keep rate over each offered card, matched by id or by name', async () => {
    const { doc, wrapper } = await marks(state({ hand: ['GIANT', 'CORE_BOLT', 'WAVE'] }, {}, true), STANDARD);
    await vi.waitFor(() => expect(texts(wrapper, 'keep-rate')).toEqual(['5%', '72%', '—']));
    const asked = doc.requests.find((request) => request.url.includes('/std/mulligan'))!;
    const query = new URL(asked.url).searchParams;
    expect([query.get('deck'), query.get('class'), query.get('vs')]).toEqual([STANDARD, 'SHAMAN', 'WARLOCK']);
    const slots = wrapper.findAll('[data-test="mulligan-slot"]');
    expect(slots.map((slot) => slot.attributes('style'))).toEqual(
      [415, 720, 1025].map((left) => `left: ${left}px; top: 617px; width: 160px; height: 50px;`),
    );
    expect(wrapper.text()).toContain('оставляют');
  });

  it('puts a problem in the middle slot only: a Wild deck', async () => {
    const { doc, wrapper } = await marks(state({ hand: ['BOLT', 'BOLT', 'GIANT', 'WAVE'] }, {}, true), WILD);
    await vi.waitFor(() =>
      expect(texts(wrapper, 'mulligan-problem')).toEqual(['Только для колод Стандарта']),
    );
    expect(wrapper.findAll('[data-test="mulligan-slot"]')).toHaveLength(1);
    expect(wrapper.find('[data-test="mulligan-slot"]').attributes('style')).toContain('left: 835px');
    expect(doc.requests.some((request) => request.url.includes('/std/mulligan'))).toBe(false);
  });

  it.each([
    ['HERO_02', 'SHAMAN', ''],
    ['HERO_DUAL', null, 'У героя нет одного класса'],
  ])(
    'takes the class of hero %s from the card base when the log names none',
    async (hero, asked, problem) => {
      const deck = state(
        { hand: ['BOLT', 'GIANT', 'WAVE'], hero, heroClass: null },
        { hero: null, heroClass: null },
        true,
      );
      const { doc, wrapper } = await marks(deck, STANDARD);
      if (asked) {
        await vi.waitFor(() => expect(texts(wrapper, 'keep-rate')).toEqual(['72%', '5%', '—']));
        const request = doc.requests.find((sent) => sent.url.includes('/std/mulligan'))!;
        expect(new URL(request.url).searchParams.get('class')).toBe(asked);
        expect(new URL(request.url).searchParams.has('vs')).toBe(false);
      } else {
        await vi.waitFor(() => expect(texts(wrapper, 'mulligan-problem')).toEqual([problem]));
      }
    },
  );

  it('draws nothing for five cards', async () => {
    const { wrapper } = await marks(
      state({ hand: ['BOLT', 'BOLT', 'GIANT', 'WAVE', 'IMP'] }, {}, true),
      STANDARD,
    );
    await flushPromises();
    expect(wrapper.findAll('[data-test="mulligan-slot"]')).toHaveLength(0);
  });

  it('asks again after 2 s, 4 s, … while the service fails, and shows the failure meanwhile', async () => {
    vi.useFakeTimers();
    let failures = 2;
    const { doc, wrapper } = await marks(
      state({ hand: ['BOLT', 'GIANT', 'WAVE'] }, {}, true),
      STANDARD,
      service(() =>
        failures-- > 0 ? json(503, { message: 'занят' }) : json(200, { archetype: '', cards: [] }),
      ),
    );
    const asked = () => doc.requests.filter((request) => request.url.includes('/std/mulligan')).length;
    await vi.advanceTimersByTimeAsync(0);
    expect(asked()).toBe(1);
    expect(texts(wrapper, 'mulligan-problem')).toEqual(['Муллиган не загрузился']);
    await vi.advanceTimersByTimeAsync(1999);
    expect(asked()).toBe(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(asked()).toBe(2);
    await vi.advanceTimersByTimeAsync(4000);
    expect(asked()).toBe(3);
    expect(texts(wrapper, 'mulligan-problem')).toEqual(['Колода не похожа на архетипы']);
  });
});
