// Overlay windows take the size of their content through `fit_overlay`: the box around the content
// measures itself on every change of its size and sends the new size; a hidden box makes its window one
// pixel so it covers nothing of the game.
import { getCurrentScope, nextTick, onScopeDispose, watch, type Ref } from 'vue';
import { call } from '../../ui/bridge/commands';

/** The width of the lobby and history cards in CSS pixels before their zoom. */
export const CARD_WIDTH = 300;

/**
 * auto: as large as its content (combat, marks); card: the cards' fixed width (lobby, history); tracker:
 * as large as its content, kept at the left or the right edge; panel: the hints panel's width.
 */
export type FitKind = 'auto' | 'card' | 'tracker' | 'panel';

export interface FitArgs {
  width: number;
  height: number;
  /** Keep the left edge; otherwise the right edge stays put. */
  left?: boolean;
}

export interface FitOptions {
  kind: FitKind;
  zoom: number;
  /** Tracker boxes: which edge stays. */
  left?: boolean;
  /** Hints panel: its width in CSS pixels before the zoom. */
  panelWidth?: number;
}

function keptEdge({ kind, left }: FitOptions): Pick<FitArgs, 'left'> {
  if (kind === 'panel') return {};
  return { left: kind === 'tracker' ? left === true : true };
}

/** What `fit_overlay` is sent for a box of `measured` size (CSS pixels). */
export function fitArgs(options: FitOptions, measured: { width: number; height: number }): FitArgs {
  const width =
    options.kind === 'card'
      ? CARD_WIDTH * options.zoom
      : options.kind === 'panel'
        ? (options.panelWidth ?? 0) * options.zoom
        : Math.ceil(measured.width);
  return { width, height: Math.ceil(measured.height), ...keptEdge(options) };
}

/** What a hidden box sends: one pixel, the same edge kept. */
export function hiddenFitArgs(options: FitOptions): FitArgs {
  return { width: 1, height: 1, ...keptEdge(options) };
}

export interface FitDeps {
  /** Calls `changed` whenever the element's size changes (and once at the start); answers the stop. */
  observe(element: HTMLElement, changed: () => void): () => void;
  measure(element: HTMLElement): { width: number; height: number };
  fit(args: FitArgs): Promise<unknown>;
}

const domDeps: FitDeps = {
  observe(element, changed) {
    const observer = new ResizeObserver(() => changed());
    observer.observe(element);
    return () => observer.disconnect();
  },
  measure: (element) => element.getBoundingClientRect(),
  fit: (args) => call('fit_overlay', args),
};

/**
 * Fits the window to `box` while `visible`, and to one pixel at once when it turns hidden (also when it
 * starts hidden). After a zoom change the box refits once the new zoom has been drawn.
 */
export function useFitBox(
  box: Ref<HTMLElement | null>,
  visible: Ref<boolean>,
  options: () => FitOptions,
  deps: FitDeps = domDeps,
): void {
  const send = (args: FitArgs) => {
    // A failed fit leaves the window as it was; the next change of size tries again.
    deps.fit(args).catch((error: unknown) => console.error('Окно не подогнано под содержимое:', error));
  };
  const refit = () => {
    const element = box.value;
    if (visible.value && element) send(fitArgs(options(), deps.measure(element)));
  };

  watch(
    visible,
    (shown) => {
      if (!shown) send(hiddenFitArgs(options()));
    },
    { immediate: true },
  );

  let unobserve: (() => void) | null = null;
  watch(
    box,
    (element) => {
      unobserve?.();
      unobserve = element ? deps.observe(element, refit) : null;
    },
    { immediate: true, flush: 'post' },
  );

  watch(
    () => options().zoom,
    () => void nextTick(refit),
  );

  if (getCurrentScope()) onScopeDispose(() => unobserve?.());
}
