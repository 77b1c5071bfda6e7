// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { freshDocument } from '../../ui/service/testing';
import { setViewport } from './test-state';

async function mountPreview(previewOff = false) {
  const doc = await freshDocument('ru', {
    'window:outerPosition': () => ({ x: 800, y: 200 }),
    'window:scaleFactor': () => 2,
  });
  setViewport(1440, 900);
  if (previewOff) {
    const settings = await import('../../ui/settings/overlay-settings');
    doc.double.handle('store_set', () => null);
    await settings.setOn('preview', false);
  }
  const { default: CardPreview } = await import('./CardPreview.vue');
  const wrapper = mount(CardPreview);
  const hover = async (payload: unknown) => {
    doc.double.deliver('card-hover', payload, 'overlay');
    await flushPromises();
  };
  return { wrapper, hover };
}

const picture = (wrapper: Awaited<ReturnType<typeof mountPreview>>['wrapper']) => {
  const found = wrapper.find('[data-test="card-preview"]');
  if (!found.exists()) return null;
  const style = (found.element as HTMLElement).style;
  return { src: found.attributes('src'), left: style.left, top: style.top, width: style.width };
};

beforeAll(() => import('./CardPreview.vue'), 30_000);

describe('card preview', () => {
  it('shows the hovered card beside the sending panel until a null comes', async () => {
    const { wrapper, hover } = await mountPreview();
    expect(picture(wrapper)).toBeNull();
    // The board window is at (400, 100) in CSS pixels; the panel's left edge has room on its left.
    await hover({ cardId: 'BG_1', screenY: 500, panelLeft: 1500, panelRight: 1880 });
    await vi.waitFor(() =>
      expect(picture(wrapper)).toEqual({
        src: expect.stringContaining('/bg/assets/renders/BG_1.png'),
        left: '808px',
        top: '187.5px',
        width: '280px',
      }),
    );
    // A panel at the game's left edge: the picture goes on its right.
    await hover({ cardId: 'BG_2', screenY: 120, panelLeft: 410, panelRight: 710 });
    await vi.waitFor(() => expect(picture(wrapper)).toMatchObject({ left: '322px', top: '8px' }));
    expect(picture(wrapper)!.src).toContain('BG_2');
    await hover(null);
    expect(picture(wrapper)).toBeNull();
  });

  it('shows nothing while the preview is switched off', async () => {
    const { wrapper, hover } = await mountPreview(true);
    await hover({ cardId: 'BG_1', screenY: 500, panelLeft: 1500, panelRight: 1880 });
    await flushPromises();
    expect(picture(wrapper)).toBeNull();
  });
});
