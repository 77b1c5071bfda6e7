// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { defineComponent, h, ref, shallowRef } from 'vue';
import type { GameRect } from '../app/game-window';
import type { BgState } from '../game/bg/bg-types';
import { FeedView } from '../game/feed/power-log-feed';
import { freshDocument } from '../service/testing';
import type { MainServices } from './main-services-types';

afterEach(() => vi.unstubAllGlobals());

const RECT: GameRect = { x: 0, y: 0, width: 1920, height: 1080, focused: true };
const bg = (change: Partial<BgState>): BgState =>
  ({ active: true, spectating: false, phase: 'recruit', turn: 1, ...change }) as BgState;

interface Situation {
  feedError?: string;
  watchError?: string;
  running?: boolean;
  game?: GameRect | null;
  logCapped?: boolean;
  state?: BgState | null;
}

function fakeServices(s: Situation): MainServices {
  const feed = new FeedView();
  feed.error.value = s.feedError ?? '';
  feed.logCapped.value = s.logCapped ?? false;
  feed.state.value = s.state ?? null;
  const running = s.running ?? true;
  return {
    feed,
    game: {
      game: shallowRef(s.game === undefined ? (running ? RECT : null) : s.game),
      running: ref(running),
      error: ref(s.watchError ?? ''),
      stop: () => {},
    },
    logRestartNeeded: ref(false),
    logSettingsError: ref<string | null>(null),
    matchError: ref(''),
    profileError: ref(''),
    rankError: ref(''),
    historyError: ref(''),
  };
}

async function mountStatus(services: MainServices) {
  await freshDocument('ru');
  const { MAIN_SERVICES } = await import('./main-services-types');
  const { default: ConnectionStatus } = await import('./ConnectionStatus.vue');
  const host = defineComponent({
    provide: { [MAIN_SERVICES as symbol]: services },
    render: () => h(ConnectionStatus),
  });
  const wrapper = mount(host);
  await flushPromises();
  return wrapper;
}

describe('the status line', { timeout: 30_000 }, () => {
  it.each([
    [
      'an unreadable log comes before everything',
      { feedError: 'Перезапустите Hearthstone и программу.', watchError: 'x', running: false },
      ['bad', 'Лог игры не читается', 'Перезапустите Hearthstone и программу.'],
    ],
    [
      'a failing window watch',
      { watchError: 'Перезапустите программу.', running: false },
      ['bad', 'Окно игры не найти', 'Перезапустите программу.'],
    ],
    [
      'the game not started',
      { running: false, logCapped: true },
      ['muted', 'Hearthstone не запущен', 'Запустите игру — программа подключится сама.'],
    ],
    [
      'the game minimised',
      { game: null, logCapped: true },
      ['muted', 'Hearthstone свёрнут', 'Разверните игру — подсказки появятся поверх неё.'],
    ],
    [
      'a cut log even while a match runs',
      { logCapped: true, state: bg({ turn: 5 }) },
      ['bad', 'Игра обрезала свой лог', null],
    ],
    [
      'hero selection',
      { state: bg({ phase: 'hero-select' }) },
      ['good', 'Игра подключена', 'Матч Полей сражений: выбор героя.'],
    ],
    [
      'a recruit turn',
      { state: bg({ phase: 'combat', turn: 7 }) },
      ['good', 'Игра подключена', 'Матч Полей сражений: ход 7.'],
    ],
    [
      'a spectated match counts as no match',
      { state: bg({ spectating: true }) },
      ['good', 'Игра подключена', 'Подсказки появятся в начале матча Полей сражений.'],
    ],
    [
      'a match that is over counts as no match',
      { state: bg({ phase: 'over' }) },
      ['good', 'Игра подключена', 'Подсказки появятся в начале матча Полей сражений.'],
    ],
  ] as [string, Situation, [string, string, string | null]][])(
    '%s',
    async (_name, situation, [tone, title, note]) => {
      const wrapper = await mountStatus(fakeServices(situation));
      expect(wrapper.get('[data-test="connection-status"]').attributes('data-tone')).toBe(tone);
      expect(wrapper.get('[data-test="status-title"]').text()).toBe(title);
      if (note !== null) expect(wrapper.get('[data-test="status-note"]').text()).toBe(note);
    },
  );

  it('lists what went wrong below it in order, each only when present, the pack line last', async () => {
    const services = fakeServices({});
    services.logRestartNeeded.value = true;
    services.logSettingsError.value = 'настройки лога';
    services.profileError.value = 'профиль';
    services.historyError.value = 'история';
    const wrapper = await mountStatus(services);
    const lines = () => wrapper.findAll('li').map((li) => [li.attributes('data-kind'), li.text()]);
    expect(lines()).toEqual([
      ['notice', expect.stringContaining('перезапустите Hearthstone') as string],
      ['error', 'настройки лога'],
      ['error', 'профиль'],
      ['error', 'история'],
      ['pack', 'Загружаем статистику…'],
    ]);
    services.logRestartNeeded.value = false;
    services.logSettingsError.value = null;
    services.matchError.value = 'матч';
    services.rankError.value = 'рейтинг';
    await flushPromises();
    expect(lines().map(([, text]) => text)).toEqual([
      'матч',
      'профиль',
      'рейтинг',
      'история',
      'Загружаем статистику…',
    ]);
  });
});
