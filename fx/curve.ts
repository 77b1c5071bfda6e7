// Keyed animation curves with Unity's Hermite interpolation. A vector curve keeps `dims` numbers per key;
// a null slope is stored as NaN and makes its segment hold the left value.

export interface KeyCurve {
  readonly dims: number;
  readonly times: Float64Array;
  /** `dims` values per key, key after key; likewise the slopes. */
  readonly values: Float64Array;
  readonly inSlopes: Float64Array;
  readonly outSlopes: Float64Array;
}

export const EMPTY_CURVE: KeyCurve = {
  dims: 1,
  times: new Float64Array(0),
  values: new Float64Array(0),
  inSlopes: new Float64Array(0),
  outSlopes: new Float64Array(0),
};

/** Value of component `c` at time `t`; an empty curve is 0. */
export function curveAt(curve: KeyCurve, t: number, c = 0): number {
  const { times, values, dims } = curve;
  const n = times.length;
  if (n === 0) return 0;
  if (t <= times[0]!) return values[c]!;
  if (t >= times[n - 1]!) return values[(n - 1) * dims + c]!;
  let i = 0;
  while (times[i + 1]! <= t) i += 1;
  const t0 = times[i]!;
  const s = times[i + 1]! - t0;
  const y0 = values[i * dims + c]!;
  const y1 = values[(i + 1) * dims + c]!;
  if (s <= 0) return y1;
  const d0 = curve.outSlopes[i * dims + c]!;
  const d1 = curve.inSlopes[(i + 1) * dims + c]!;
  if (Number.isNaN(d0) || Number.isNaN(d1)) return y0;
  const u = (t - t0) / s;
  const u2 = u * u;
  const u3 = u2 * u;
  return (
    (2 * u3 - 3 * u2 + 1) * y0 + (u3 - 2 * u2 + u) * s * d0 + (-2 * u3 + 3 * u2) * y1 + (u3 - u2) * s * d1
  );
}

/** Time of the last key (0 for an empty curve). */
export function curveEnd(curve: KeyCurve): number {
  const n = curve.times.length;
  return n === 0 ? 0 : curve.times[n - 1]!;
}
