// Operations on the calling document's own window. Positions and sizes are physical pixels.
import { CommandError, currentTransport, listen } from './index';

export interface PhysicalPosition {
  x: number;
  y: number;
}
export interface PhysicalSize {
  width: number;
  height: number;
}
export interface MonitorInfo extends PhysicalPosition, PhysicalSize {
  name: string;
  scaleFactor: number;
  primary: boolean;
}
export interface OverlayWindowOptions {
  label: string; // must begin with "buff-"
  query?: string; // e.g. "slot=2"
  title: string;
  width: number; // logical pixels
  height: number;
}

async function windowOp<T>(op: string, args: Record<string, unknown> = {}): Promise<T> {
  try {
    return (await currentTransport().post({ kind: 'window', op, ...args })) as T;
  } catch (error) {
    throw CommandError.of(`window:${op}`, error);
  }
}

export const scaleFactor = () => windowOp<number>('scaleFactor');
export const outerPosition = () => windowOp<PhysicalPosition>('outerPosition');
export const outerSize = () => windowOp<PhysicalSize>('outerSize');
export const setPosition = (x: number, y: number) =>
  windowOp<null>('setPosition', { x: Math.round(x), y: Math.round(y) });
export const setSize = (width: number, height: number) =>
  windowOp<null>('setSize', { width: Math.round(width), height: Math.round(height) });
export const setFocusable = (focusable: boolean) => windowOp<null>('setFocusable', { focusable });
export const focusWindow = () => windowOp<null>('focus');
export const monitors = () => windowOp<MonitorInfo[]>('monitors');
export const windowExists = (label: string) => windowOp<boolean>('exists', { label });
/** Starts a native move of the window with the pointer (call on a primary-button press in a drag region). */
export const startDragging = () => windowOp<null>('startDrag');
/** Creates an overlay window at run time, showing the overlay document. */
export const createOverlayWindow = (options: OverlayWindowOptions) =>
  windowOp<null>('create', { ...options });

/** Called with the window's new position whenever it moves. */
export const onMoved = (handler: (position: PhysicalPosition) => void) =>
  listen<PhysicalPosition>('window-moved', (position) => handler(position));
/** Called with the window's new size whenever it is resized. */
export const onResized = (handler: (size: PhysicalSize) => void) =>
  listen<PhysicalSize>('window-resized', (size) => handler(size));
