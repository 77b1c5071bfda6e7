// @vitest-environment happy-dom
import { flushPromises, mount, type VueWrapper } from '@vue/test-utils';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { freshDocument } from '../service/testing';

afterEach(() => vi.unstubAllGlobals());

async function screen() {
  const writes: unknown[] = [];
  let failWrites = false;
  await freshDocument('ru', {
    store_write: (args) => {
      if (failWrites) throw new Error('диск полон');
      if (args.name === 'vantrel.overlay-settings') writes.push(JSON.parse(String(args.json)));
    },
  });
  const { default: SettingsScreen } = await import('./SettingsScreen.vue');
  const wrapper = mount(SettingsScreen);
  return { wrapper, writes, failWrites: () => (failWrites = true), last: () => writes.at(-1) };
}

const item = (wrapper: VueWrapper, id: string) => wrapper.get(`[data-item="${id}"]`);
const mainSwitch = (wrapper: VueWrapper, id: string) =>
  item(wrapper, id).get<HTMLInputElement>('[data-test="setting-switch"]');

describe('the settings screen', { timeout: 30_000 }, () => {
  it('lists the windows of the chosen mode, Battlegrounds first', async () => {
    const { wrapper } = await screen();
    const ids = () => wrapper.findAll('[data-item]').map((section) => section.attributes('data-item'));
    expect(wrapper.get('[aria-selected="true"]').text()).toBe('Поля сражений');
    expect(ids()).toEqual(['panel', 'lobby', 'history', 'combat', 'oppboard', 'turn', 'marks', 'preview']);
    await wrapper.get('[data-tab="std"]').trigger('click');
    expect(ids()).toEqual(['deck', 'opponent', 'damage', 'mulligan', 'preview']);
  });

  it('writes a window switched off and hides its size and parts until it is on again', async () => {
    const { wrapper, last } = await screen();
    expect(item(wrapper, 'marks').findAll('[data-part]')).toHaveLength(3);
    await mainSwitch(wrapper, 'marks').setValue(false);
    await flushPromises();
    expect(last()).toEqual({ off: ['marks'], scale: {} });
    expect(item(wrapper, 'marks').find('[data-test="size-slider"]').exists()).toBe(false);
    expect(item(wrapper, 'marks').findAll('[data-part]')).toHaveLength(0);
    await mainSwitch(wrapper, 'marks').setValue(true);
    await flushPromises();
    expect(last()).toEqual({ off: [], scale: {} });
    expect(item(wrapper, 'marks').findAll('[data-part]')).toHaveLength(3);
  });

  it('writes a part switch and a size, showing the size with its label', async () => {
    const { wrapper, last } = await screen();
    await item(wrapper, 'marks').get('[data-part="marks.tavern"] input').setValue(false);
    await flushPromises();
    expect(last()).toEqual({ off: ['marks.tavern'], scale: {} });

    const lobby = item(wrapper, 'lobby');
    expect(lobby.text()).toContain('Размер: Рейтинги лобби');
    const slider = lobby.get<HTMLInputElement>('[data-test="size-slider"]');
    expect([slider.attributes('min'), slider.attributes('max'), slider.attributes('step')]).toEqual([
      '70',
      '130',
      '10',
    ]);
    slider.element.value = '120';
    await slider.trigger('change');
    await flushPromises();
    expect(last()).toEqual({ off: ['marks.tavern'], scale: { lobby: 120 } });
    expect(lobby.get('[data-test="size-value"]').text()).toBe('120%');

    await wrapper.get('[data-test="settings-reset"]').trigger('click');
    await flushPromises();
    expect(last()).toEqual({ off: [], scale: {} });
    expect(item(wrapper, 'lobby').get('[data-test="size-value"]').text()).toBe('100%');
  });

  it('shows a failed save at the top, and goes back', async () => {
    const { wrapper, failWrites } = await screen();
    failWrites();
    await mainSwitch(wrapper, 'history').setValue(false);
    await flushPromises();
    expect(wrapper.get('[data-test="settings-error"]').text()).toBe('Настройки окон не сохранились');
    await wrapper.get('[data-test="settings-back"]').trigger('click');
    expect(wrapper.emitted('back')).toHaveLength(1);
  });
});
