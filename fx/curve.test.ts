import { describe, expect, it } from 'vitest';
import { curveAt, type KeyCurve } from './curve';
import { gradientAt, minMaxAt, minMaxColorAt, type Gradient, type MinMaxCurve } from './minmax';

function keys(...list: [number, number, number | null, number | null][]): KeyCurve {
  return {
    dims: 1,
    times: Float64Array.from(list, (k) => k[0]),
    values: Float64Array.from(list, (k) => k[1]),
    inSlopes: Float64Array.from(list, (k) => k[2] ?? Number.NaN),
    outSlopes: Float64Array.from(list, (k) => k[3] ?? Number.NaN),
  };
}

describe('Hermite curves', () => {
  const eased = keys([0, 0, 0, 0], [2, 2, 0, 0]);
  const sloped = keys([1, 1, 0, 2], [3, 0, -1, 0]);

  it.each([
    ['before the first key', eased, -1, 0],
    ['after the last key', eased, 5, 2],
    // u = 0.25: (−2u³ + 3u²)·2 = 0.3125
    ['flat tangents', eased, 0.5, 0.3125],
    // s = 2, u = 0.5: 0.5·1 + 0.125·2·2 + 0.5·0 − 0.125·2·(−1) = 1.25
    ['sloped tangents', sloped, 2, 1.25],
    ['a key inside the curve', keys([0, 1, 0, 0], [1, 5, 0, 0], [2, 0, 0, 0]), 1, 5],
  ])('%s', (_name, curve, t, value) => {
    expect(curveAt(curve, t)).toBeCloseTo(value, 10);
  });

  it('holds the left value across a segment with a null slope', () => {
    const step = keys([0, 1, 0, null], [1, 3, 0, 0], [2, 5, null, 0]);
    expect(curveAt(step, 0.99)).toBe(1);
    expect(curveAt(step, 1)).toBe(3);
    expect(curveAt(step, 1.5)).toBe(3);
  });

  it('takes the right value of a zero-length segment and is 0 when empty', () => {
    expect(curveAt(keys([0, 1, 0, 0], [1, 2, 0, 0], [1, 7, 0, 0], [2, 7, 0, 0]), 1)).toBe(7);
    expect(curveAt(keys(), 3)).toBe(0);
  });
});

describe('MinMaxCurve and MinMaxGradient', () => {
  const ramp = keys([0, 0, 1, 1], [1, 1, 1, 1]);
  const flat = keys([0, 0.5, 0, 0], [1, 0.5, 0, 0]);
  const curve = (mode: 0 | 1 | 2 | 3, scalar: number, minScalar = 0): MinMaxCurve => ({
    mode,
    scalar,
    minScalar,
    max: ramp,
    min: flat,
  });

  it.each([
    ['constant', curve(0, 4), 0.3, 0.9, 4],
    ['curve × scalar', curve(1, 2), 0.25, 0.9, 0.5],
    ['between two curves', curve(2, 2), 0.25, 0.5, 2 * (0.5 + (0.25 - 0.5) * 0.5)],
    ['between two constants', curve(3, 10, 2), 0.7, 0.25, 4],
  ])('%s', (_name, c, u, r, value) => {
    expect(minMaxAt(c, u, r)).toBeCloseTo(value, 10);
  });

  const redToBlue = (fixed: boolean): Gradient => ({
    fixed,
    colorTimes: Float64Array.of(0.2, 0.6),
    colors: Float64Array.of(1, 0, 0, 0, 0, 1),
    alphaTimes: Float64Array.of(0, 1),
    alphas: Float64Array.of(1, 0),
  });

  it.each([
    ['blend between keys', false, 0.4, [0.5, 0, 0.5, 0.6]],
    ['before the first key', false, 0.1, [1, 0, 0, 0.9]],
    ['after the last key', false, 0.9, [0, 0, 1, 0.1]],
    ['fixed: the first key at or after t', true, 0.4, [0, 0, 1, 0]],
    ['fixed: exactly on a key', true, 0.2, [1, 0, 0, 0]],
  ])('gradient, %s', (_name, fixed, u, rgba) => {
    const out = [0, 0, 0, 0];
    gradientAt(redToBlue(fixed), u, out);
    out.forEach((v, i) => expect(v).toBeCloseTo(rgba[i]!, 10));
  });

  it('is white without keys and mixes two colours by the random number', () => {
    const out = [0, 0, 0, 0];
    const none: Gradient = {
      ...redToBlue(false),
      colorTimes: new Float64Array(0),
      alphaTimes: new Float64Array(0),
    };
    gradientAt(none, 0.5, out);
    expect(out).toEqual([1, 1, 1, 1]);
    minMaxColorAt(
      { mode: 2, minColor: [0, 0, 0, 0], maxColor: [1, 0.5, 0, 1], minGradient: none, maxGradient: none },
      0,
      0.25,
      out,
    );
    expect(out).toEqual([0.25, 0.125, 0, 0.25]);
  });
});
