// Moves of a window that the user made by dragging it: a primary-button press inside a drag region opens
// a one-second window, and every window move inside it is the user's and opens it again. Moves outside it
// are the program's own (placing or resizing the window). Controls inside a drag region (the collapse
// button of a card header) are pressed, not dragged by.
import { onMoved, startDragging, type PhysicalPosition } from '../bridge/window';

/** Elements with this attribute (or inside one) are where the user drags the window by. */
export const DRAG_REGION_ATTRIBUTE = 'data-drag-region';
/** How long after a press in a drag region window moves count as the user's. */
export const USER_MOVE_MS = 1000;

const CONTROLS = 'button, input, select, textarea, a[href], [role="button"]';

/** What a press needs to be judged: its button and the element it landed on. */
export interface Press {
  button: number;
  target: EventTarget | null;
}

/** A primary-button press inside a drag region and not on a control there. */
export function isDragPress(press: Press): boolean {
  const element = press.target as Partial<Element> | null;
  if (press.button !== 0 || typeof element?.closest !== 'function') return false;
  return element.closest(`[${DRAG_REGION_ATTRIBUTE}]`) !== null && element.closest(CONTROLS) === null;
}

export interface UserMoveOptions {
  /** Start the native move of the window on the press (overlays have no frame to drag by). */
  drag?: boolean;
  now?: () => number;
}

/** Calls `onUserMove` with the window's position after each move the user made; answers the stop. */
export function followUserMoves(
  target: EventTarget,
  onUserMove: (position: PhysicalPosition) => void,
  { drag = false, now = Date.now }: UserMoveOptions = {},
): () => void {
  let openUntil = -Infinity;
  const onPress = (event: Event) => {
    if (!isDragPress(event as unknown as Press)) return;
    openUntil = now() + USER_MOVE_MS;
    if (drag) {
      startDragging().catch((error: unknown) => console.error('Окно не двигается мышью:', error));
    }
  };
  target.addEventListener('mousedown', onPress);
  const stopMoves = onMoved((position) => {
    if (now() > openUntil) return;
    openUntil = now() + USER_MOVE_MS;
    onUserMove(position);
  });
  return () => {
    target.removeEventListener('mousedown', onPress);
    stopMoves();
  };
}
