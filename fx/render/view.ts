// The camera's fixed top-down view as a clip-space matrix, and the sort order of draw items.
import type { FxCamera } from '../pack/camera';

/** Canvas width and height of one minion's view in pixels (the in-play minion's layout). */
export const VIEW_WIDTH = 300;
export const VIEW_HEIGHT = 350;

/**
 * Column-major view-projection: clip x = ((x − x0)·k + px0)/150 − 1, clip y = 1 − ((z1 − z)·k + py0)/175,
 * depth = −0.2·y (higher is nearer), w = 1.
 */
export function viewProjection(camera: FxCamera): Float32Array {
  const { k, x0, z1, px0, py0 } = camera;
  const hx = VIEW_WIDTH / 2;
  const hy = VIEW_HEIGHT / 2;
  // prettier-ignore
  return Float32Array.of(
    k / hx, 0, 0, 0,
    0, 0, -0.2, 0,
    0, k / hy, 0, 0,
    (px0 - x0 * k) / hx - 1, 1 - (z1 * k + py0) / hy, 0, 1,
  );
}

export interface DrawOrder {
  queue: number;
  number: number;
}

/** By render queue, then by collection order. */
export function byQueue(a: DrawOrder, b: DrawOrder): number {
  return a.queue - b.queue || a.number - b.number;
}
