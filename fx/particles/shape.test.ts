import { describe, expect, it } from 'vitest';
import { systemOn, stepped } from '../testpacks/systems';

type Point = [number, number, number];

function born(node: string): { pos: Point[]; dir: Point[] } {
  const { system } = systemOn('Test_Particles_Shapes', node);
  stepped(system, 1);
  const pick = (a: Float64Array, k: number): Point => [a[k * 3]!, a[k * 3 + 1]!, a[k * 3 + 2]!];
  const ks = Array.from({ length: system.count }, (_, k) => k);
  return { pos: ks.map((k) => pick(system.pos, k)), dir: ks.map((k) => pick(system.vel, k)) };
}

const length = (p: Point): number => Math.hypot(...p);
const round = (p: Point): Point => p.map((v) => Math.round(v * 1e9) / 1e9 + 0) as Point;

describe('emitter shapes', () => {
  it('puts sphere-shell particles on the surface, flying outwards', () => {
    const { pos, dir } = born('SphereShell');
    expect(pos).toHaveLength(40);
    for (const [i, p] of pos.entries()) {
      expect(length(p)).toBeCloseTo(2, 9);
      expect(dir[i]!.map((d, c) => d - p[c]! / 2).every((e) => Math.abs(e) < 1e-9)).toBe(true);
    }
  });

  it('keeps a hemisphere on its positive z side, inside its radius', () => {
    const { pos } = born('Hemisphere');
    expect(pos.every((p) => p[2] >= 0 && length(p) <= 1 + 1e-9)).toBe(true);
    expect(Math.min(...pos.map(length))).toBeLessThan(0.8); // the volume is filled, not only the surface
  });

  it('spreads cone directions within the cone angle from a base of its radius', () => {
    const { pos, dir } = born('Cone');
    const cos30 = Math.cos(Math.PI / 6);
    expect(dir.every((d) => d[2] >= cos30 - 1e-9 && Math.abs(length(d) - 1) < 1e-9)).toBe(true);
    expect(pos.every((p) => p[2] === 0 && Math.hypot(p[0], p[1]) <= 1 + 1e-9)).toBe(true);
  });

  it('fills a cone volume along its length', () => {
    const { pos } = born('ConeVolume');
    expect(pos.every((p) => p[0] === 0 && p[1] === 0 && p[2] >= 0 && p[2] <= 2)).toBe(true);
    expect(Math.max(...pos.map((p) => p[2]))).toBeGreaterThan(1.5);
  });

  it.each([
    [
      'CircleSpread',
      [
        [1, 0, 0],
        [0, 1, 0],
        [-1, 0, 0],
        [0, -1, 0],
      ],
      [
        [1, 0, 0],
        [0, 1, 0],
        [-1, 0, 0],
        [0, -1, 0],
      ],
    ],
    // Turned 90° about x and lifted by 1: the circle lies in the x–z plane at y = 1.
    [
      'CircleTurned',
      [
        [1, 1, 0],
        [0, 1, 1],
        [-1, 1, 0],
        [0, 1, -1],
      ],
      [
        [1, 0, 0],
        [0, 0, 1],
        [-1, 0, 0],
        [0, 0, -1],
      ],
    ],
  ])('spreads a burst of 4 evenly round the %s edge', (node, positions, directions) => {
    const { pos, dir } = born(node);
    expect(pos.map(round)).toEqual(positions);
    expect(dir.map(round)).toEqual(directions);
  });

  it('fills a box of its scale and lines an edge along x', () => {
    const box = born('Box').pos;
    expect(box.every(([x, y, z]) => Math.abs(x) <= 1 && Math.abs(y) <= 2 && Math.abs(z) <= 3)).toBe(true);
    expect(Math.max(...box.map((p) => Math.abs(p[2])))).toBeGreaterThan(2);
    const edge = born('Edge');
    expect(edge.pos.every(([x, y, z]) => Math.abs(x) <= 3 && y === 0 && z === 0)).toBe(true);
    expect(edge.dir.every((d) => d.join() === '0,1,0')).toBe(true);
  });
});
