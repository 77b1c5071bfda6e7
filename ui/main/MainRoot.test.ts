// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { defineComponent, h, ref, shallowRef } from 'vue';
import { FeedView } from '../game/feed/power-log-feed';
import { freshDocument, json } from '../service/testing';
import type { MainServices } from './main-services-types';

afterEach(() => {
  vi.unstubAllGlobals();
  document.body.innerHTML = '';
});

const services = (): MainServices => ({
  feed: new FeedView(),
  game: { game: shallowRef(null), running: ref(false), error: ref(''), stop: () => {} },
  logRestartNeeded: ref(false),
  logSettingsError: ref<string | null>(null),
  matchError: ref(''),
  profileError: ref(''),
  rankError: ref(''),
  historyError: ref(''),
});

async function root(tokenGet: () => unknown) {
  await freshDocument(
    'ru',
    { token_get: tokenGet, token_set: () => null, token_forget: () => null },
    (request) => (request.url.endsWith('/app/me') ? json(200, { name: 'Аня' }) : json(404, {})),
  );
  const { MAIN_SERVICES } = await import('./main-services-types');
  const { default: MainRoot } = await import('./MainRoot.vue');
  const fitted: HTMLElement[] = [];
  const host = defineComponent({
    provide: { [MAIN_SERVICES as symbol]: services() },
    render: () => h(MainRoot, { fitHeight: (content: HTMLElement) => (fitted.push(content), () => {}) }),
  });
  const wrapper = mount(host, { attachTo: document.body });
  await flushPromises();
  return { wrapper, fitted };
}

describe('the main window root', { timeout: 30_000 }, () => {
  it('says so at the top when the account cannot be restored', async () => {
    const { wrapper } = await root(() => {
      throw new Error('хранилище заперто');
    });
    expect(wrapper.get('[data-test="account-restore-error"]').text()).toBe('Аккаунт не подключился');
  });

  it('shows the settings in place of the home screen, which keeps its state meanwhile', async () => {
    const { wrapper, fitted } = await root(() => 'T-1');
    expect(wrapper.find('[data-test="account-restore-error"]').exists()).toBe(false);
    expect(fitted).toHaveLength(1);
    expect(fitted[0]!.contains(wrapper.get('[data-test="home-screen"]').element)).toBe(true);

    await wrapper.get('[data-test="feedback-open"]').trigger('click');
    await wrapper.get('[data-test="feedback-message"]').setValue('Пропали подсказки');
    await wrapper.get('[data-test="open-settings"]').trigger('click');
    expect(wrapper.get('[data-test="home-screen"]').isVisible()).toBe(false);
    expect(wrapper.get('[data-test="settings-screen"]').isVisible()).toBe(true);

    await wrapper.get('[data-test="settings-back"]').trigger('click');
    expect(wrapper.find('[data-test="settings-screen"]').exists()).toBe(false);
    expect(wrapper.get('[data-test="home-screen"]').isVisible()).toBe(true);
    expect(wrapper.get<HTMLTextAreaElement>('[data-test="feedback-message"]').element.value).toBe(
      'Пропали подсказки',
    );
  });
});
