// The strip's window places itself: sized to the strip, centred on the game and touching its top edge,
// the content zoomed with the game's height (laid out for a 1080-pixel-high game).
import { nextTick, onScopeDispose, watch, type Ref } from 'vue';
import type { GameRect } from '../../ui/app/game-window';
import { scaleFactor, setPosition, setSize } from '../../ui/bridge/window';

export interface StripPlaceDeps {
  scaleFactor(): Promise<number>;
  setSize(width: number, height: number): Promise<unknown>;
  setPosition(x: number, y: number): Promise<unknown>;
  observe(element: HTMLElement, changed: () => void): () => void;
}

const realDeps: StripPlaceDeps = {
  scaleFactor,
  setSize,
  setPosition,
  observe(element, changed) {
    const observer = new ResizeObserver(() => changed());
    observer.observe(element);
    return () => observer.disconnect();
  },
};

/** Content zoom: game height ÷ 1080 ÷ window scale factor × the strip's own scale. */
export const stripZoom = (gameHeight: number, factor: number, scale: number): number =>
  (gameHeight / 1080 / factor) * scale;

/** Window size and place for a content box of `css` size (CSS pixels) over `game`. */
export function stripPlace(
  game: GameRect,
  css: { width: number; height: number },
  factor: number,
): { width: number; height: number; x: number; y: number } {
  const width = Math.max(1, Math.ceil(css.width * factor));
  const height = Math.max(1, Math.ceil(css.height * factor));
  return { width, height, x: Math.round(game.x + game.width / 2 - width / 2), y: game.y };
}

/**
 * Keeps the window fitted while `shown`; a one-pixel window otherwise. `factor` receives the window's
 * scale factor once known (the zoom depends on it).
 */
export function useStripWindow(
  box: Ref<HTMLElement | null>,
  shown: Ref<boolean>,
  game: Ref<GameRect | null>,
  zoom: Ref<number>,
  factor: Ref<number>,
  deps: StripPlaceDeps = realDeps,
): void {
  const fail = (error: unknown) => console.error('Окно стола соперника не встало над игрой:', error);
  let stopObserving: (() => void) | null = null;

  const update = async () => {
    try {
      factor.value = await deps.scaleFactor();
      if (!shown.value || !game.value) {
        await deps.setSize(1, 1);
        return;
      }
      await nextTick();
      const element = box.value;
      if (!element || !game.value) return;
      const rect = element.getBoundingClientRect();
      const place = stripPlace(game.value, rect, factor.value);
      await deps.setSize(place.width, place.height);
      await deps.setPosition(place.x, place.y);
    } catch (error) {
      fail(error);
    }
  };

  watch([shown, game, zoom], () => void update(), { immediate: true });
  watch(
    box,
    (element) => {
      stopObserving?.();
      stopObserving = element ? deps.observe(element, () => void update()) : null;
    },
    { immediate: true },
  );
  onScopeDispose(() => stopObserving?.());
}
