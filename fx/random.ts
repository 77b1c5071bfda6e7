// Random numbers of the particle systems. All arithmetic is on unsigned 32-bit integers so that every
// engine produces the same particles from the same pack.

const GOLDEN = 0x9e3779b9;
const TWO_32 = 4294967296;

/** 32-bit integer hash (a two-round xorshift-multiply mix). */
export function hash32(value: number): number {
  let x = value >>> 0;
  x = Math.imul(x ^ (x >>> 16), 0x7feb352d);
  x = Math.imul(x ^ (x >>> 15), 0x846ca68b);
  return (x ^ (x >>> 16)) >>> 0;
}

/** 32-bit FNV-1a over the UTF-16 code units of `text`. */
export function fnv1a(text: string): number {
  let h = 2166136261;
  for (let i = 0; i < text.length; i += 1) h = Math.imul(h ^ text.charCodeAt(i), 16777619);
  return h >>> 0;
}

/** Seed shared by every system of a pack. */
export function packSeed(packName: string): number {
  return hash32(fnv1a(packName));
}

/** Seed of the system on node `nodeIndex`. */
export function systemSeed(packSeedValue: number, nodeIndex: number): number {
  return hash32((packSeedValue + nodeIndex) >>> 0);
}

/** Stream seed for the `plays`-th play (counted from 1) of a system. */
export function playSeed(baseSeed: number, fixedSeed: number, autoSeed: boolean, plays: number): number {
  const state = autoSeed
    ? hash32((baseSeed + Math.imul(plays, GOLDEN)) >>> 0)
    : hash32((fixedSeed + plays - 1) >>> 0);
  return state === 0 ? 1 : state;
}

/** The fixed random number in [0, 1) of attribute `attr` of the particle born with `seed`. */
export function particleRandom(seed: number, attr: number): number {
  return hash32((seed + Math.imul(attr, GOLDEN)) >>> 0) / TWO_32;
}

/** mulberry32: one 32-bit state, advanced by 0x6D2B79F5 per draw. */
export class Mulberry32 {
  private state: number;

  constructor(seed: number) {
    this.state = seed >>> 0;
  }

  reseed(seed: number): void {
    this.state = seed >>> 0;
  }

  nextU32(): number {
    this.state = (this.state + 0x6d2b79f5) >>> 0;
    let t = this.state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return (t ^ (t >>> 14)) >>> 0;
  }

  /** A number in [0, 1). */
  next(): number {
    return this.nextU32() / TWO_32;
  }
}
