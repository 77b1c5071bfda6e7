// Unity's MinMaxCurve and MinMaxGradient: the value types of particle modules.
import { curveAt, type KeyCurve } from './curve';

/** 0 constant, 1 curve, 2 random between two curves, 3 random between two constants. */
export type CurveMode = 0 | 1 | 2 | 3;

export interface MinMaxCurve {
  readonly mode: CurveMode;
  readonly scalar: number;
  readonly minScalar: number;
  readonly max: KeyCurve;
  readonly min: KeyCurve;
}

/** Value at normalised time `u` with the random number `r` (used only by the random modes). */
export function minMaxAt(c: MinMaxCurve, u: number, r: number): number {
  switch (c.mode) {
    case 0:
      return c.scalar;
    case 1:
      return c.scalar * curveAt(c.max, u);
    case 2: {
      const lo = curveAt(c.min, u);
      return c.scalar * (lo + (curveAt(c.max, u) - lo) * r);
    }
    case 3:
      return c.minScalar + (c.scalar - c.minScalar) * r;
  }
}

export function isRandomCurve(c: MinMaxCurve): boolean {
  return c.mode === 2 || c.mode === 3;
}

export interface Gradient {
  readonly fixed: boolean;
  readonly colorTimes: Float64Array;
  /** r, g, b per colour key. */
  readonly colors: Float64Array;
  readonly alphaTimes: Float64Array;
  readonly alphas: Float64Array;
}

/** 0 colour, 1 gradient, 2 random between two colours, 3 between two gradients, 4 random colour from the gradient. */
export type GradientMode = 0 | 1 | 2 | 3 | 4;

export interface MinMaxGradient {
  readonly mode: GradientMode;
  readonly minColor: readonly number[];
  readonly maxColor: readonly number[];
  readonly minGradient: Gradient;
  readonly maxGradient: Gradient;
}

export function isRandomGradient(g: MinMaxGradient): boolean {
  return g.mode !== 0 && g.mode !== 1;
}

// One channel group (the colour keys or the alpha keys) at u, written to out[at .. at + width).
function keysAt(
  times: Float64Array,
  values: Float64Array,
  width: number,
  fixed: boolean,
  u: number,
  out: Float64Array | number[],
  at: number,
): void {
  const n = times.length;
  if (n === 0) {
    for (let c = 0; c < width; c += 1) out[at + c] = 1;
    return;
  }
  let next = 0;
  while (next < n && times[next]! < u) next += 1;
  if (fixed || next === 0 || next === n) {
    const k = Math.min(next, n - 1);
    for (let c = 0; c < width; c += 1) out[at + c] = values[k * width + c]!;
    return;
  }
  const t0 = times[next - 1]!;
  const span = times[next]! - t0;
  const f = span > 0 ? (u - t0) / span : 1;
  for (let c = 0; c < width; c += 1) {
    const a = values[(next - 1) * width + c]!;
    out[at + c] = a + (values[next * width + c]! - a) * f;
  }
}

/** Colour of a gradient at u into out[0..4). */
export function gradientAt(g: Gradient, u: number, out: Float64Array | number[]): void {
  keysAt(g.colorTimes, g.colors, 3, g.fixed, u, out, 0);
  keysAt(g.alphaTimes, g.alphas, 1, g.fixed, u, out, 3);
}

const scratch = new Float64Array(4);

/** Colour at normalised time `u` with random number `r` into out[0..4). */
export function minMaxColorAt(g: MinMaxGradient, u: number, r: number, out: Float64Array | number[]): void {
  switch (g.mode) {
    case 0:
      for (let c = 0; c < 4; c += 1) out[c] = g.maxColor[c]!;
      return;
    case 1:
      gradientAt(g.maxGradient, u, out);
      return;
    case 2:
      for (let c = 0; c < 4; c += 1) out[c] = g.minColor[c]! + (g.maxColor[c]! - g.minColor[c]!) * r;
      return;
    case 3:
      gradientAt(g.minGradient, u, out);
      gradientAt(g.maxGradient, u, scratch);
      for (let c = 0; c < 4; c += 1) out[c] = out[c]! + (scratch[c]! - out[c]!) * r;
      return;
    case 4:
      gradientAt(g.maxGradient, r, out);
      return;
  }
}
