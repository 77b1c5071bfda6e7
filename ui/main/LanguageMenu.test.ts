// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { freshDocument } from '../service/testing';

afterEach(() => {
  vi.unstubAllGlobals();
  document.body.innerHTML = '';
});

async function menu(storeWrite: () => unknown = () => null) {
  const doc = await freshDocument('es', { store_write: storeWrite });
  const { default: LanguageMenu } = await import('./LanguageMenu.vue');
  const outside = document.createElement('button');
  document.body.append(outside);
  const wrapper = mount(LanguageMenu, { attachTo: document.body });
  const button = () => wrapper.get<HTMLButtonElement>('[data-test="language-button"]');
  const isOpen = () => wrapper.find('[data-test="language-list"]').exists();
  const openList = async () => {
    await button().trigger('click');
    expect(isOpen()).toBe(true);
  };
  return { doc, wrapper, outside, button, isOpen, openList };
}

describe('the language menu', { timeout: 30_000 }, () => {
  it('shows the current language and lists the four, the current one marked, the others with their code', async () => {
    const { button, wrapper, openList } = await menu();
    expect(button().attributes('aria-label')).toBe('Idioma: Español');
    expect(button().text()).toBe('ES');
    expect(button().find('[data-flag="ES"]').exists()).toBe(true);
    await openList();
    const entries = wrapper.findAll('[role="menuitemradio"]');
    expect(entries.map((entry) => [entry.attributes('data-lang'), entry.attributes('aria-checked')])).toEqual(
      [
        ['ru', 'false'],
        ['en', 'false'],
        ['es', 'true'],
        ['ja', 'false'],
      ],
    );
    expect(entries[3]!.text()).toBe('日本語JP');
    expect(entries[2]!.text()).toBe('Español');
  });

  type Menu = Awaited<ReturnType<typeof menu>>;
  it.each([
    ['Escape', (m: Menu) => void m.wrapper.get('[data-lang="en"]').trigger('keydown', { key: 'Escape' })],
    [
      'a press outside',
      (m: Menu) => void m.outside.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true })),
    ],
    [
      'focus leaving it',
      (m: Menu) => void m.wrapper.get('[data-lang="en"]').trigger('focusout', { relatedTarget: m.outside }),
    ],
  ])('closes on %s', async (_name, act) => {
    const m = await menu();
    await m.openList();
    act(m);
    await flushPromises();
    expect(m.isOpen()).toBe(false);
  });

  it('stays open for a press or a focus move inside it', async () => {
    const m = await menu();
    await m.openList();
    const entry = m.wrapper.get('[data-lang="ja"]');
    entry.element.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true }));
    await entry.trigger('focusout', { relatedTarget: m.wrapper.get('[data-lang="en"]').element });
    expect(m.isOpen()).toBe(true);
  });

  it('picks a language: disabled while it runs, and a failure shows under the list', async () => {
    let finish: (failure?: Error) => void = () => {};
    const m = await menu(
      () =>
        new Promise<void>(
          (resolve, reject) => (finish = (failure) => (failure ? reject(failure) : resolve())),
        ),
    );
    await m.openList();
    await m.wrapper.get('[data-lang="ja"]').trigger('click');
    await flushPromises();
    expect(m.doc.double.argsOf('store_write')).toEqual([{ name: 'vantrel.lang', json: '"ja"' }]);
    expect(m.button().element.disabled).toBe(true);
    expect(m.wrapper.get<HTMLButtonElement>('[data-lang="ru"]').element.disabled).toBe(true);

    finish(new Error('диск полон'));
    await flushPromises();
    expect(m.isOpen()).toBe(true);
    expect(m.button().element.disabled).toBe(false);
    expect(m.wrapper.get('[data-test="language-error"]').text()).toBe('El idioma no se guardó');
  });
});
