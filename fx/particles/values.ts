// Module values for one particle: a random MinMaxCurve takes the particle's fixed random attribute,
// so every random choice about a particle stays the same for its whole life.
import { minMaxAt, minMaxColorAt, type MinMaxCurve, type MinMaxGradient } from '../minmax';
import { particleRandom } from '../random';

/** Particle attribute numbers: each names one fixed random choice. */
export const ATTR = {
  lifetime: 1,
  speed: 2,
  sizeX: 3,
  sizeY: 4,
  sizeZ: 5,
  rotationSign: 7,
  rotationX: 8,
  rotationY: 9,
  rotationZ: 10,
  startColor: 11,
  shape: 20,
  gravity: 30,
  force: 31,
  limit: 34,
  rotationOverLifetime: 35,
  rotationBySpeed: 38,
  velocity: 41,
  speedModifier: 44,
  colorOverLifetime: 50,
  sizeOverLifetime: 51,
  sheetFrame: 54,
  sheetStartFrame: 55,
  sheetRow: 56,
  flipU: 57,
  flipV: 58,
} as const;

export function particleValue(c: MinMaxCurve, u: number, seed: number, attr: number): number {
  if (c.mode === 0) return c.scalar;
  return minMaxAt(c, u, c.mode === 1 ? 0 : particleRandom(seed, attr));
}

export function particleColor(
  g: MinMaxGradient,
  u: number,
  seed: number,
  attr: number,
  out: Float64Array | number[],
): void {
  minMaxColorAt(g, u, g.mode === 0 || g.mode === 1 ? 0 : particleRandom(seed, attr), out);
}
