// Easing curves of the state-machine tweens. PlayMaker's EaseFloat/EaseColor and the iTween actions know
// different subsets; an unknown type is reported and runs linear.
import { reportOnce } from '../report';

export type EaseFamily = 'playmaker' | 'itween';

const KNOWN: Record<EaseFamily, readonly number[]> = {
  playmaker: [0, 1, 2, 21],
  itween: [0, 1, 21, 27, 30],
};

export const LINEAR = 21;

/** Eased value at progress p (0–1) from a by a change of d. */
export function ease(family: EaseFamily, type: number, p: number, a: number, d: number): number {
  if (!KNOWN[family].includes(type)) {
    reportOnce(`ease:${family}:${type}`, `тип сглаживания ${type} не поддерживается, беру линейный`);
    type = LINEAR;
  }
  switch (type) {
    case 0:
      return a + d * p * p;
    case 1:
      return a - d * p * (p - 2);
    case 2: {
      const q = 2 * p;
      return q < 1 ? a + (d / 2) * q * q : a - (d / 2) * ((q - 1) * (q - 3) - 1);
    }
    case 27: {
      const e = p - 1;
      return a + d * (e * e * (2.70158 * e + 1.70158) + 1);
    }
    case 30:
      if (p === 0) return a;
      if (p === 1) return a + d;
      return a + d + d * 2 ** (-10 * p) * Math.sin(((p - 0.075) * 2 * Math.PI) / 0.3);
    default:
      return a + d * p;
  }
}

/** Progress of a tween: elapsed over its time, 1 when the time is not positive. */
export function progress(elapsed: number, time: number): number {
  return time > 0 ? Math.min(elapsed / time, 1) : 1;
}
