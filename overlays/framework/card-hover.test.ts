// @vitest-environment happy-dom
import { mount } from '@vue/test-utils';
import { describe, expect, it, vi } from 'vitest';
import { defineComponent, h, ref, withDirectives } from 'vue';
import { installBridgeDouble } from '../../ui/bridge/double';
import { CARD_HOVER, cardHoverPayload, vCardHover } from './card-hover';

describe('card hover payload', () => {
  it('centres on the element in screen pixels and carries the window edges', () => {
    expect(cardHoverPayload('BG_1', { x: 1500, y: 100, width: 380 }, { top: 40, height: 28 })).toEqual({
      cardId: 'BG_1',
      screenY: 154,
      panelLeft: 1500,
      panelRight: 1880,
    });
  });
});

describe('v-card-hover', () => {
  function rowHost(cardId: string) {
    const double = installBridgeDouble('overlay', {
      'window:outerPosition': () => ({ x: 200, y: 50 }),
      'window:outerSize': () => ({ width: 760, height: 900 }),
      'window:scaleFactor': () => 2,
    });
    const id = ref(cardId);
    const shown = ref(true);
    const host = mount(
      defineComponent(
        () => () =>
          shown.value ? withDirectives(h('div', { class: 'row' }), [[vCardHover, id.value]]) : null,
      ),
    );
    const hovers = () =>
      double.sent.flatMap((message) =>
        message.kind === 'emit' && message.event === CARD_HOVER && message.to === 'board'
          ? [message.payload]
          : [],
      );
    return { host, id, shown, hovers };
  }

  it('sends the card on enter and null on leave, and null when the hovered row goes', async () => {
    const { host, shown, hovers } = rowHost('BG_1');
    const row = host.find('.row').element as HTMLElement;
    expect(row.style.cursor).toBe('pointer');
    row.dispatchEvent(new Event('pointerenter'));
    await vi.waitFor(() =>
      expect(hovers()).toEqual([{ cardId: 'BG_1', screenY: 25, panelLeft: 100, panelRight: 480 }]),
    );
    row.dispatchEvent(new Event('pointerleave'));
    row.dispatchEvent(new Event('pointerenter'));
    await vi.waitFor(() => expect(hovers()).toHaveLength(3));
    shown.value = false;
    await vi.waitFor(() => expect(hovers().at(-1)).toBeNull());
  });

  it('sends nothing on enter once the id is empty', async () => {
    const { host, id, hovers } = rowHost('BG_1');
    id.value = '';
    await host.vm.$nextTick();
    const row = host.find('.row').element as HTMLElement;
    expect(row.style.cursor).toBe('');
    row.dispatchEvent(new Event('pointerenter'));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(hovers()).toEqual([]);
  });
});
