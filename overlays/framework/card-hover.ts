// Card rows in the overlays tell the board window which card the pointer is on, so it can show the large
// card picture beside the sending window.
import type { ObjectDirective } from 'vue';
import { appLog, errorMessage } from '../../ui/app/program-log';
import { emitTo } from '../../ui/bridge';
import { outerPosition, outerSize, scaleFactor } from '../../ui/bridge/window';

export const CARD_HOVER = 'card-hover';

/** A hovered card: its id, the element's vertical centre on the screen, the sending window's edges. */
export interface CardHover {
  cardId: string;
  screenY: number;
  panelLeft: number;
  panelRight: number;
}

/** The sending window's place on the screen, in CSS pixels. */
export interface WindowEdges {
  x: number;
  y: number;
  width: number;
}

/** The payload for an element whose box starts `top` CSS pixels down the window and is `height` high. */
export function cardHoverPayload(
  cardId: string,
  edges: WindowEdges,
  element: { top: number; height: number },
): CardHover {
  return {
    cardId,
    screenY: edges.y + element.top + element.height / 2,
    panelLeft: edges.x,
    panelRight: edges.x + edges.width,
  };
}

async function windowEdges(): Promise<WindowEdges> {
  const [position, size, scale] = await Promise.all([outerPosition(), outerSize(), scaleFactor()]);
  return { x: position.x / scale, y: position.y / scale, width: size.width / scale };
}

async function send(payload: CardHover | null): Promise<void> {
  try {
    await emitTo('board', CARD_HOVER, payload);
  } catch (error) {
    await appLog('error', `превью карты не отправлено: ${errorMessage(error)}`);
  }
}

interface HoverState {
  cardId: string;
  hovered: boolean;
  enter: () => void;
  leave: () => void;
}

const states = new WeakMap<HTMLElement, HoverState>();

async function enter(element: HTMLElement, state: HoverState): Promise<void> {
  state.hovered = true;
  try {
    const edges = await windowEdges();
    const box = element.getBoundingClientRect();
    if (state.hovered && state.cardId) await send(cardHoverPayload(state.cardId, edges, box));
  } catch (error) {
    await appLog('error', `превью карты не отправлено: ${errorMessage(error)}`);
  }
}

function setCard(element: HTMLElement, state: HoverState, cardId: string | null | undefined): void {
  state.cardId = cardId ?? '';
  element.style.cursor = state.cardId ? 'pointer' : '';
}

/**
 * `v-card-hover="cardId"` on a card row: a pointer cursor, the card sent to the board window on pointer
 * enter, and null on leave or when the row goes while hovered. An empty id sends nothing on enter.
 */
export const vCardHover: ObjectDirective<HTMLElement, string | null | undefined> = {
  mounted(element, binding) {
    const state: HoverState = {
      cardId: '',
      hovered: false,
      enter: () => {
        if (state.cardId) void enter(element, state);
      },
      leave: () => {
        if (!state.hovered) return;
        state.hovered = false;
        void send(null);
      },
    };
    setCard(element, state, binding.value);
    element.addEventListener('pointerenter', state.enter);
    element.addEventListener('pointerleave', state.leave);
    states.set(element, state);
  },
  updated(element, binding) {
    const state = states.get(element);
    if (state) setCard(element, state, binding.value);
  },
  beforeUnmount(element) {
    const state = states.get(element);
    if (!state) return;
    element.removeEventListener('pointerenter', state.enter);
    element.removeEventListener('pointerleave', state.leave);
    state.leave();
    states.delete(element);
  },
};
