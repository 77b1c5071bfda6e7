// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { json, freshDocument, type HttpHandler } from '../service/testing';
import type { HttpResponse } from '../bridge/http';

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

/** A document with a token vault and a service whose answers the test sets as it goes. */
async function panel(vault: Map<string, string>, service: HttpHandler) {
  const doc = await freshDocument(
    'ru',
    {
      token_get: (args) => vault.get(args.intl ? 'intl' : 'ru') ?? null,
      token_set: (args) => void vault.set(args.intl ? 'intl' : 'ru', String(args.token)),
      token_forget: (args) => void vault.delete(args.intl ? 'intl' : 'ru'),
    },
    service,
  );
  const { default: AccountPanel } = await import('./AccountPanel.vue');
  const wrapper = mount(AccountPanel);
  await flushPromises();
  const state = () => wrapper.get('[data-state]').attributes('data-state');
  return { doc, wrapper, state };
}

describe('the account panel', { timeout: 30_000 }, () => {
  it('signs in by a code: intro, code with copy and site, then checking, then the signed-in account', async () => {
    vi.useFakeTimers();
    const vault = new Map<string, string>();
    let answerMe: (response: HttpResponse) => void = () => {};
    let token = '';
    const { doc, wrapper, state } = await panel(vault, (request) => {
      if (request.url.endsWith('/app/link')) return json(200, { linkId: 'L-1', userCode: 'K7M-2QX' });
      if (request.url.endsWith('/app/link/L-1')) return json(200, token ? { token } : {});
      if (request.url.endsWith('/app/me')) return new Promise((resolve) => (answerMe = resolve));
      return json(404, {});
    });
    expect(state()).toBe('signed-out');
    expect(wrapper.text()).toContain('Без аккаунта всё работает.');

    await wrapper.get('[data-test="link-start"]').trigger('click');
    await flushPromises();
    expect(state()).toBe('link');
    expect(wrapper.get('[data-test="link-code"]').text()).toBe('K7M-2QX');
    expect(wrapper.get('[data-test="link-copied"]').text()).toContain('Код скопирован');
    expect(wrapper.text()).toContain('Ждём подтверждения на https://ru.test/connect');
    expect(doc.clipboard).toEqual(['K7M-2QX']);
    expect(doc.opened).toEqual(['https://ru.test/connect']);

    await wrapper.get('[data-test="link-reopen"]').trigger('click');
    await flushPromises();
    expect(doc.opened).toHaveLength(2);

    // The clipboard refuses: the mark goes and the flow's error shows under the code.
    doc.state.writeClipboard = () => {
      throw new Error('нет буфера');
    };
    await wrapper.get('[data-test="link-copy"]').trigger('click');
    await flushPromises();
    expect(wrapper.find('[data-test="link-copied"]').exists()).toBe(false);
    expect(wrapper.get('[data-test="link-error"]').text()).toBe(
      'Код не скопировался — введите его на сайте вручную',
    );

    token = 'T-1';
    await vi.advanceTimersByTimeAsync(2_000);
    await flushPromises();
    expect(state()).toBe('checking');
    answerMe(json(200, { name: 'Аня' }));
    await flushPromises();
    expect(state()).toBe('signed-in');
    expect(wrapper.get('[data-test="account-name"]').text()).toBe('Аня');
    expect(vault.get('ru')).toBe('T-1');

    await wrapper.get('[data-test="account-disconnect"]').trigger('click');
    await flushPromises();
    expect(vault.has('ru')).toBe(false);
    expect(state()).toBe('signed-out');
  });

  it('cancelling a flow goes back to the intro; a refused start shows its error there', async () => {
    let refuse = false;
    const { wrapper, state } = await panel(new Map(), (request) => {
      if (request.url.endsWith('/app/link')) {
        return refuse ? json(429, { message: 'много' }) : json(200, { linkId: 'L-1', userCode: 'AB' });
      }
      return json(200, {});
    });
    await wrapper.get('[data-test="link-start"]').trigger('click');
    await flushPromises();
    expect(state()).toBe('link');
    await wrapper.get('[data-test="link-cancel"]').trigger('click');
    expect(state()).toBe('signed-out');

    refuse = true;
    await wrapper.get('[data-test="link-start"]').trigger('click');
    await flushPromises();
    expect(state()).toBe('signed-out');
    expect(wrapper.get('[data-test="link-error"]').text()).toBe(
      'Слишком много попыток подключения — подождите минуту и нажмите ещё раз',
    );
  });
});
