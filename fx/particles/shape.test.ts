import { describe, expect, it } from 'vitest';
import type { ShapeModule } from '../pack/particle-types';
import { constantCurve } from '../pack/read-particles';
import { systemOn, stepped } from '../testpacks/systems';
import { sampleShape } from './shape';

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

const IDENTITY = Float64Array.of(1, 0, 0, 0, 1, 0, 0, 0, 1);

// A unit circle edge unless a case says otherwise.
function shapeOf(change: Partial<ShapeModule>): ShapeModule {
  return {
    type: 11,
    radius: 1,
    radiusThickness: 1,
    angle: 25,
    length: 5,
    arc: 360,
    arcMode: 0,
    arcSpread: 0,
    arcSpeed: constantCurve(1),
    position: [0, 0, 0],
    rotation: [0, 0, 0],
    scale: [1, 1, 1],
    randomDirection: 0,
    sphericalDirection: 0,
    randomPosition: 0,
    ...change,
  };
}

// Position and direction of the particles born with seeds 1…count.
function sampled(shape: ShapeModule, count = 40, time = 0, arcSpeed = 1): { pos: Point[]; dir: Point[] } {
  const out = new Float64Array(6);
  const pos: Point[] = [];
  const dir: Point[] = [];
  for (let seed = 1; seed <= count; seed += 1) {
    sampleShape(shape, IDENTITY, seed, time, arcSpeed, 0, 0, out);
    pos.push([out[0]!, out[1]!, out[2]!]);
    dir.push([out[3]!, out[4]!, out[5]!]);
  }
  return { pos, dir };
}

describe('arc modes', () => {
  // prettier-ignore
  it.each([
    ['loop: a quarter past one round', 1, 360, 1.25, 1, [0, 1, 0]],
    ['loop over a half arc', 1, 180, 0.5, 1, [0, 1, 0]],
    ['ping-pong: on the way back', 2, 360, 1.25, 1, [0, -1, 0]],
    ['ping-pong: half way out at speed 2', 2, 360, 0.25, 2, [-1, 0, 0]],
  ] as const)('%s', (_name, arcMode, arc, time, speed, expected) => {
    const { pos, dir } = sampled(shapeOf({ arcMode, arc }), 3, time, speed);
    for (const p of [...pos, ...dir]) expect(round(p)).toEqual(expected);
  });

  it('rounds random angles to whole steps of the spread', () => {
    const { dir } = sampled(shapeOf({ arcSpread: 0.25 }));
    const axes = new Set(dir.map((d) => round(d).join()));
    expect([...axes].sort()).toEqual(['-1,0,0', '0,-1,0', '0,1,0', '1,0,0']);
  });
});

describe('direction and position shares', () => {
  it('points spherical directions away from the centre', () => {
    const { pos, dir } = sampled(shapeOf({ type: 5, scale: [2, 4, 6], sphericalDirection: 1 }));
    for (const [i, p] of pos.entries()) {
      expect(dir[i]!.every((d, c) => Math.abs(d - p[c]! / length(p)) < 1e-9)).toBe(true);
    }
  });

  it('turns directions anywhere with a full random share', () => {
    const { dir } = sampled(shapeOf({ type: 4, angle: 0, randomDirection: 1 }));
    expect(dir.every((d) => Math.abs(length(d) - 1) < 1e-9)).toBe(true);
    expect(dir.some((d) => d[2] < -0.5)).toBe(true); // a cone of angle 0 alone only points along +z
  });

  it('scatters positions by the random position share', () => {
    const { pos } = sampled(shapeOf({ type: 0, radius: 0, randomPosition: 0.5 }));
    expect(pos.every((p) => p.every((v) => Math.abs(v) <= 0.5))).toBe(true);
    expect(pos.some((p) => p.every((v) => v !== 0))).toBe(true);
  });

  it('fills a rectangle of its scale in the x–y plane', () => {
    const { pos, dir } = sampled(shapeOf({ type: 18, scale: [2, 4, 8] }));
    expect(pos.every(([x, y, z]) => Math.abs(x) <= 1 && Math.abs(y) <= 2 && z === 0)).toBe(true);
    expect(Math.max(...pos.map((p) => Math.abs(p[1])))).toBeGreaterThan(1);
    expect(dir.every((d) => d.join() === '0,0,1')).toBe(true);
  });
});
