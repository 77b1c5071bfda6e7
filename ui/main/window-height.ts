// The main window's height follows its content: it grows with the content up to the room below the
// window's top edge on its screen, never shrinking that room below 320 px. Everything in logical pixels.
import { onMoved, outerPosition, outerSize, scaleFactor, setSize } from '../bridge/window';
import { errorMessage } from '../app/program-log';

export const MIN_ROOM = 320;
/** Kept free below the window besides its frame: the taskbar's shadow, a little air. */
export const ROOM_MARGIN = 48;
export const AFTER_MOVE_MS = 300;

export interface WindowMetrics {
  /** The content's height, fractional. */
  content: number;
  availTop: number;
  availHeight: number;
  /** The window's outer top edge. */
  top: number;
  outerHeight: number;
  innerHeight: number;
}

/** The room below the window's top edge for its inner height. */
export function roomBelow(m: Omit<WindowMetrics, 'content'>): number {
  const frame = m.outerHeight - m.innerHeight + ROOM_MARGIN;
  return Math.max(MIN_ROOM, m.availTop + m.availHeight - m.top - frame);
}

/** The inner height the window should have. */
export function fittedHeight(m: WindowMetrics): number {
  return Math.min(Math.ceil(m.content), roomBelow(m));
}

interface ScreenArea {
  availTop?: number;
  availHeight: number;
}

/** Reads the window's place and frame, and resizes it to fit `content()`. */
export async function fitWindowHeight(content: () => number): Promise<void> {
  const [scale, place, outer] = await Promise.all([scaleFactor(), outerPosition(), outerSize()]);
  const area = window.screen as unknown as ScreenArea;
  const height = fittedHeight({
    content: content(),
    availTop: area.availTop ?? 0,
    availHeight: area.availHeight,
    top: place.y / scale,
    outerHeight: outer.height / scale,
    innerHeight: window.innerHeight,
  });
  if (height === window.innerHeight) return;
  // The shell's width, not the page's: the page's lags behind a resize that is still being laid out.
  await setSize(outer.width, height * scale);
}

/**
 * Fits the window after every change of `element`'s height and 300 ms after the window was moved.
 * Answers the stop.
 */
export function followContentHeight(element: HTMLElement): () => void {
  let running: Promise<void> | null = null;
  let again = false;
  const fit = () => {
    if (running) {
      again = true;
      return;
    }
    running = fitWindowHeight(() => element.getBoundingClientRect().height)
      .catch((error: unknown) => console.error(`Высота окна не подогнана: ${errorMessage(error)}`))
      .finally(() => {
        running = null;
        if (again) {
          again = false;
          fit();
        }
      });
  };
  let lastHeight = -1;
  const observer = new ResizeObserver(() => {
    const height = element.getBoundingClientRect().height;
    if (height === lastHeight) return;
    lastHeight = height;
    fit();
  });
  observer.observe(element);
  let moveTimer: ReturnType<typeof setTimeout> | null = null;
  const stopMoves = onMoved(() => {
    if (moveTimer !== null) clearTimeout(moveTimer);
    moveTimer = setTimeout(() => {
      moveTimer = null;
      fit();
    }, AFTER_MOVE_MS);
  });
  return () => {
    observer.disconnect();
    stopMoves();
    if (moveTimer !== null) clearTimeout(moveTimer);
  };
}
