import { describe, expect, it } from 'vitest';
import { fnv1a, hash32, Mulberry32, packSeed, particleRandom, playSeed, systemSeed } from './random';

// Reference values computed independently with Python's unbounded integers masked to 32 bits.
describe('32-bit random numbers', () => {
  it.each([
    [0, 0],
    [1, 1753845952],
    [0xdeadbeef, 3861431939],
    [0xffffffff, 1734902346],
  ])('hash32(%i) = %i', (input, expected) => {
    expect(hash32(input)).toBe(expected);
  });

  it('hashes pack names with FNV-1a', () => {
    expect(fnv1a('')).toBe(2166136261);
    expect(fnv1a('Test_Complex')).toBe(4014895774);
    expect(fnv1a('Card_Play_Ally_Taunt')).toBe(3924078390);
    expect(packSeed('Test_Complex')).toBe(2224100136);
    expect(systemSeed(packSeed('Test_Complex'), 3)).toBe(hash32(2224100136 + 3));
  });

  it('draws the mulberry32 stream', () => {
    const stream = new Mulberry32(1);
    expect([stream.nextU32(), stream.nextU32(), stream.nextU32()]).toEqual([
      2693262067, 11749833, 2265367787,
    ]);
    const other = new Mulberry32(12345);
    expect(other.next()).toBeCloseTo(4207900869 / 2 ** 32, 15);
    other.reseed(12345);
    expect(other.nextU32()).toBe(4207900869);
  });

  it('derives play seeds and particle attributes with wrapping arithmetic', () => {
    expect(playSeed(1000, 0, true, 2)).toBe(2873294604);
    expect(playSeed(0, 7, false, 1)).toBe(2492178918);
    expect(playSeed(0, 0, false, 1)).toBe(1); // a zero state would stick: it becomes 1
    expect(particleRandom(42, 3)).toBeCloseTo(0.9261583131738007, 15);
  });
});
