// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { nextTick, ref } from 'vue';
import type { BgState } from '../../ui/game/bg/bg-types';
import { freshDocument, json, type SentRequest } from '../../ui/service/testing';
import { liveState } from '../frames/test-state';

const PACK = {
  version: 1,
  cards: [{ id: 'SKIN_A', normalId: 'H1' }],
  races: { '17': 'MURLOC', '20': 'PIRATE' },
};

const lobbyOf = (names: string[]) => ({
  players: names.map((name, index) => ({ name, hero: `H${index + 1}`, gameHi: name ? '144' : '' })),
  races: [17, 20],
});

const RATINGS = {
  players: [
    {
      name: 'Ann',
      rating: 6100,
      avgPlacement: 3.41,
      games: 12,
      recent: [
        { place: 2, delta: 41, rating: 6100, at: '2025-11-20T18:00:00Z' },
        { place: 7, delta: -44, rating: 6059, at: '2025-11-19T18:00:00Z' },
      ],
    },
    { name: 'Bob', rating: 7300, avgPlacement: 4.45, games: 1, recent: [] },
    { name: 'Cy', rating: null, avgPlacement: null, games: 0, recent: [] },
  ],
  average: 6500,
  cutoff: 8500,
};

interface Setup {
  lobby?: () => unknown;
  ratings?: (request: SentRequest) => ReturnType<typeof json> | Promise<ReturnType<typeof json>>;
  state?: Partial<BgState>;
  collapsed?: boolean;
  memoryOff?: boolean;
}

async function mountCard(setup: Setup = {}) {
  const lobby = setup.lobby ?? (() => lobbyOf(['Ann', 'Bob', 'Cy']));
  const ratings = setup.ratings ?? (() => json(200, RATINGS));
  const doc = await freshDocument(
    'ru',
    { memory_set_enabled: () => null, memory_lobby: () => lobby(), fit_overlay: () => null },
    (request) => {
      if (request.url.includes('/bg/lobby-ratings')) return ratings(request);
      if (request.url.includes('/app/pack')) return json(200, PACK);
      if (request.url.includes('/app/flags')) return json(200, { disabled: [] });
      return json(404, {});
    },
  );
  if (setup.collapsed) localStorage.setItem('vantrel.lobby.collapsed', '1');
  if (setup.memoryOff) localStorage.setItem('vantrel.memory', '0');
  const { default: LobbyRatingsWindow } = await import('./LobbyRatingsWindow.vue');
  const state = ref(liveState({ phase: 'recruit', hero: 'H1', ...setup.state }));
  const wrapper = mount(LobbyRatingsWindow, { props: { state: state.value, overGame: true } });
  const setState = async (changes: Partial<BgState>) => {
    await wrapper.setProps({ state: { ...wrapper.props('state')!, ...changes } });
  };
  const texts = (selector: string) => wrapper.findAll(selector).map((found) => found.text());
  return { doc, wrapper, setState, texts };
}

// The first import compiles the components.
beforeAll(() => import('./LobbyRatingsWindow.vue'), 30_000);

afterEach(() => {
  vi.useRealTimers();
});

describe('lobby ratings card', () => {
  it('lists the lobby by rating with the user ringed, the average and the user’s distance to it', async () => {
    const { doc, wrapper, texts } = await mountCard();
    await vi.waitFor(() => expect(texts('[data-test="lobby-rating"]')).toEqual(['7300', '6100', '<8500']));
    expect(wrapper.find('.card-title').text()).toBe('Рейтинги лобби');
    expect(texts('.name')).toEqual(['Bob', 'Ann', 'Cy']);
    expect(wrapper.findAll('[data-test="lobby-row"]').map((row) => row.classes('me'))).toEqual([
      false,
      true,
      false,
    ]);
    expect(
      wrapper
        .find('[data-test="lobby-average"]')
        .findAll('span, b')
        .map((part) => part.text()),
    ).toEqual(['Средний рейтинг лобби', '6500', '· ты', '-400']);
    expect(wrapper.find('[data-test="lobby-difference"]').classes()).toContain('text-bad');
    const placements = wrapper.findAll('[data-test="lobby-placement"]');
    expect(placements.map((found) => [found.text(), found.classes()[1]])).toEqual([
      ['4,5', 'text-place-weak'],
      ['3,4', 'text-place-strong'],
    ]);
    expect(placements[1]!.attributes('title')).toBe('Оценка среднего места за неделю по 12 играм');
    const asked = doc.requests.find((request) => request.url.includes('/bg/lobby-ratings'))!;
    expect(asked.url).toContain('/bg/lobby-ratings?hi=144&names=Ann%2CBob%2CCy');
    expect(asked.url).not.toContain('mode=duo');
  });

  it('opens one row’s recent games at a time and closes it on a second click', async () => {
    const { wrapper, texts } = await mountCard();
    await vi.waitFor(() => expect(texts('[data-test="lobby-rating"]')).toHaveLength(3));
    const rows = () => wrapper.findAll('[data-test="lobby-row"]');
    await rows()[0]!.trigger('click'); // Bob has no recent games
    expect(wrapper.find('[data-test="lobby-recent"]').exists()).toBe(false);
    await rows()[1]!.trigger('click');
    const table = wrapper.find('[data-test="lobby-recent"]');
    expect(table.findAll('th').map((cell) => cell.text())).toEqual([
      '№',
      'Место',
      'Изменение',
      'Рейтинг',
      'Дата',
    ]);
    expect(table.findAll('tbody tr').map((row) => row.findAll('td').map((cell) => cell.text()))).toEqual([
      ['1', '2', '+41', '6100', '20.11'],
      ['2', '7', '-44', '6059', '19.11'],
    ]);
    expect(wrapper.find('.chevron').classes()).toContain('turned');
    await rows()[1]!.trigger('click');
    expect(wrapper.find('[data-test="lobby-recent"]').exists()).toBe(false);
  });

  it('waits for the lobby while the game shows no names, and while memory reading is switched off', async () => {
    const { wrapper, doc } = await mountCard({ lobby: () => lobbyOf([]) });
    await flushPromises();
    expect(wrapper.find('[data-test="lobby-waiting"]').text()).toBe(
      'Ждём, когда игра покажет игроков лобби…',
    );
    expect(doc.requests.some((request) => request.url.includes('lobby-ratings'))).toBe(false);

    const off = await mountCard({ memoryOff: true });
    await flushPromises();
    expect(off.wrapper.find('[data-test="lobby-waiting"]').exists()).toBe(true);
    expect(off.doc.double.argsOf('memory_lobby')).toEqual([]);
  });

  it('shows the names before their ratings come, without a rating', async () => {
    let answer: (value: ReturnType<typeof json>) => void = () => {};
    const { texts } = await mountCard({ ratings: () => new Promise((done) => (answer = done)) });
    await vi.waitFor(() => expect(texts('.name')).toEqual(['Ann', 'Bob', 'Cy']));
    expect(texts('[data-test="lobby-rating"]')).toEqual(['—', '—', '—']);
    answer(json(200, RATINGS));
    await vi.waitFor(() => expect(texts('[data-test="lobby-rating"]')).toEqual(['7300', '6100', '<8500']));
  });

  it('keeps the last rows under a service error and polls again on refresh', async () => {
    let fail = false;
    const { wrapper, texts } = await mountCard({
      ratings: () => (fail ? json(500, { message: 'упало' }) : json(200, RATINGS)),
      lobby: () => lobbyOf(fail ? ['Ann', 'Bob', 'Cy', 'Dee'] : ['Ann', 'Bob', 'Cy']),
    });
    await vi.waitFor(() => expect(texts('[data-test="lobby-rating"]')).toHaveLength(3));
    fail = true;
    await wrapper.find('[data-test="lobby-row"]').trigger('click');
    expect(wrapper.find('[data-test="lobby-error"]').exists()).toBe(false);
    // A refresh with a fourth name asks again and fails.
    const { default: LobbyRatings } = await import('./LobbyRatings.vue');
    wrapper.findComponent(LobbyRatings).vm.$emit('refresh');
    await vi.waitFor(() =>
      expect(wrapper.find('[data-test="lobby-error"] .text-bad').text()).toBe('Рейтинги не загрузились'),
    );
    expect(texts('[data-test="lobby-rating"]')).toEqual(['7300', '6100', '<8500', '<8500']);
    fail = false;
    await wrapper.find('[data-test="lobby-refresh"]').trigger('click');
    await vi.waitFor(() => expect(wrapper.find('[data-test="lobby-error"]').exists()).toBe(false));
    expect(wrapper.find('[data-test="lobby-refresh"]').exists()).toBe(false);
  });

  it('folds to its header and stays folded as the user left it', async () => {
    const { wrapper, texts } = await mountCard({ collapsed: true });
    await flushPromises();
    expect(wrapper.find('.card-title').exists()).toBe(true);
    expect(texts('[data-test="lobby-row"]')).toEqual([]);
    await wrapper.find('[data-test="card-toggle"]').trigger('click');
    await vi.waitFor(() => expect(texts('.name')).toEqual(['Bob', 'Ann', 'Cy']));
    expect(localStorage.getItem('vantrel.lobby.collapsed')).toBe('0');
  });

  it.each([
    ['against the computer', { vsAi: true }],
    ['spectating', { spectating: true }],
    ['after the match', { phase: 'over' as const }],
  ])('is hidden and asks nothing %s', async (_, state) => {
    const { wrapper, doc } = await mountCard({ state });
    await flushPromises();
    expect(wrapper.find('[data-test="fit-box"]').exists()).toBe(false);
    expect(doc.double.argsOf('memory_lobby')).toEqual([]);
  });

  it('sends the Duos flag and colours the week estimate by the solo scale', async () => {
    const { doc, wrapper } = await mountCard({ state: { duo: true } });
    await vi.waitFor(() => expect(wrapper.findAll('[data-test="lobby-placement"]')).toHaveLength(2));
    expect(doc.requests.find((request) => request.url.includes('lobby-ratings'))!.url).toContain('&mode=duo');
    // 4.45 would be weak on the Duos scale as well; 3.41 is strong only on the solo one.
    expect(wrapper.findAll('[data-test="lobby-placement"]')[1]!.classes()).toContain('text-place-strong');
  });
});

describe('lobby poll', () => {
  async function pollOf(lobby: () => unknown) {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    const mounted = await mountCard({ lobby });
    await vi.advanceTimersByTimeAsync(0);
    await flushPromises();
    return mounted;
  }

  it('stops after the fetch when eight named players with heroes and the types are known', async () => {
    const { doc } = await pollOf(() => lobbyOf(['A', 'B', 'C', 'D', 'E', 'F', 'G', 'H']));
    await vi.waitFor(() => expect(doc.double.argsOf('memory_lobby')).toHaveLength(1));
    await vi.advanceTimersByTimeAsync(60_000);
    expect(doc.double.argsOf('memory_lobby')).toHaveLength(1);
  });

  it('polls a lobby stuck at six three more times, fetching again only when a name is added', async () => {
    let names = ['A', 'B', 'C', 'D', 'E', 'F'];
    const { doc, setState } = await pollOf(() => lobbyOf(names));
    const fetches = () => doc.requests.filter((request) => request.url.includes('lobby-ratings')).length;
    await vi.waitFor(() => expect(fetches()).toBe(1));
    for (let poll = 2; poll <= 4; poll += 1) {
      await vi.advanceTimersByTimeAsync(10_000);
      expect(doc.double.argsOf('memory_lobby')).toHaveLength(poll);
    }
    await vi.advanceTimersByTimeAsync(30_000);
    expect(doc.double.argsOf('memory_lobby')).toHaveLength(4);
    expect(fetches()).toBe(1);

    // A new match (the poll switched off and on) starts from zero and fetches the larger list at once.
    names = [...names, 'G'];
    await setState({ phase: 'over' });
    await setState({ phase: 'recruit' });
    await vi.advanceTimersByTimeAsync(0);
    await vi.waitFor(() => expect(fetches()).toBe(2));
    expect(doc.requests.at(-1)!.url).toContain('names=A%2CB%2CC%2CD%2CE%2CF%2CG');
    await nextTick();
  });
});
