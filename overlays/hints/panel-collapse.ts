// The hints panel folds to a narrow strip and back. The window keeps its right edge, so the panel grows
// and shrinks to the left; the body goes before the window narrows and comes back after it has widened.
import { getCurrentScope, onScopeDispose, ref, type Ref } from 'vue';

export const PANEL_WIDTH = 380;
export const STRIP_WIDTH = 104;
export const COLLAPSED_KEY = 'vantrel.panel.collapsed';
/** The width animation of the panel. */
export const WIDTH_ANIMATION_MS = 200;

type KeyStore = Pick<Storage, 'getItem' | 'setItem'>;

const localStore = (): KeyStore | null => (globalThis as { localStorage?: Storage }).localStorage ?? null;

export interface PanelCollapse {
  /** The collapsed look (title faded, strip layout). */
  collapsed: Ref<boolean>;
  bodyShown: Ref<boolean>;
  /** The panel's width in CSS pixels before the zoom. */
  width: Ref<number>;
  collapse(): void;
  expand(): void;
  toggle(): void;
}

export function usePanelCollapse(store: KeyStore | null = localStore()): PanelCollapse {
  let stored: string | null = null;
  try {
    stored = store?.getItem(COLLAPSED_KEY) ?? null;
  } catch (error) {
    console.error('Состояние панели не прочиталось:', error);
  }
  const folded = stored === '1';
  const collapsed = ref(folded);
  const bodyShown = ref(!folded);
  const width = ref(folded ? STRIP_WIDTH : PANEL_WIDTH);
  let timer: ReturnType<typeof setTimeout> | null = null;

  const remember = (value: '0' | '1') => {
    try {
      store?.setItem(COLLAPSED_KEY, value);
    } catch (error) {
      console.error('Состояние панели не сохранилось:', error);
    }
  };
  const later = (step: () => void) => {
    if (timer !== null) clearTimeout(timer);
    timer = setTimeout(() => {
      timer = null;
      step();
    }, WIDTH_ANIMATION_MS);
  };

  const collapse = () => {
    bodyShown.value = false;
    collapsed.value = true;
    remember('1');
    later(() => (width.value = STRIP_WIDTH));
  };
  const expand = () => {
    remember('0');
    width.value = PANEL_WIDTH;
    collapsed.value = false;
    later(() => (bodyShown.value = true));
  };
  if (getCurrentScope())
    onScopeDispose(() => {
      if (timer !== null) clearTimeout(timer);
    });

  return {
    collapsed,
    bodyShown,
    width,
    collapse,
    expand,
    toggle: () => (collapsed.value ? expand() : collapse()),
  };
}

/** The panel's height limit in CSS pixels before the zoom: down to the work area's bottom less 24. */
export function panelMaxHeight(workBottom: number, windowTop: number, zoom: number): number {
  return Math.max(320, workBottom - windowTop - 24) / zoom;
}
