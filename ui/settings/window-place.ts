// The main window opens where the user last left it, when that place is still on a connected monitor.
import { windowLabel } from '../bridge';
import { monitors, setPosition, type MonitorInfo, type PhysicalPosition } from '../bridge/window';
import { errorMessage } from '../app/program-log';
import { followUserMoves } from '../app/user-moves';
import { debounce, isPosition, storeRead, storeWrite } from './store';

export { DRAG_REGION_ATTRIBUTE } from '../app/user-moves';

export const placeKey = (label: string) => `vantrel.window.${label}.place2`;

/** Whether a point lies on a monitor: left and right edges included, the bottom edge not. */
export function onSomeMonitor(point: PhysicalPosition, screens: readonly MonitorInfo[]): boolean {
  return screens.some(
    (screen) =>
      point.x >= screen.x &&
      point.x <= screen.x + screen.width &&
      point.y >= screen.y &&
      point.y < screen.y + screen.height,
  );
}

/** Moves the window to its saved place when that place is on a monitor. */
export async function restoreWindowPlace(label = windowLabel()): Promise<void> {
  const key = placeKey(label);
  try {
    const read = await storeRead(key, isPosition);
    if (read.error) console.error(`${key}: место окна не восстановлено: ${read.error}`);
    if (read.value && onSomeMonitor(read.value, await monitors())) {
      await setPosition(read.value.x, read.value.y);
    }
  } catch (error) {
    console.error(`${key}: место окна не восстановлено: ${errorMessage(error)}`);
  }
}

/**
 * Saves the window's place after the user moves it: a press in a drag region arms a one-second window in
 * which moves are the user's (each re-arms it); moves the program makes are not saved. Answers the stop.
 */
export function saveWindowPlace(target: EventTarget, label = windowLabel()): () => void {
  const key = placeKey(label);
  return followUserMoves(target, (position) => debounce(key, () => void save(key, position)));
}

async function save(key: string, position: PhysicalPosition): Promise<void> {
  try {
    if (!onSomeMonitor(position, await monitors())) return;
    await storeWrite(key, { x: position.x, y: position.y });
  } catch (error) {
    console.error(`${key}: место окна не сохранено: ${errorMessage(error)}`);
  }
}
