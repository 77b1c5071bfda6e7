import { describe, expect, it } from 'vitest';
import { systemOn, stepped } from '../testpacks/systems';
import { buildVertices, VERTEX_FLOATS } from './vertices';

const DT = 1 / 60;
const G = 9.81;

// Each system of the motion pack spawns one particle in its first step and changes it by one module.
// The expected values follow from the module's definition, worked out by hand for n further steps.
describe('particle modules over lifetime', () => {
  it.each([
    ['Gravity: v += g·dt each step', 'Gravity', 6, 'vel', 1, -G * 6 * DT],
    ['Gravity: position by semi-implicit Euler', 'Gravity', 6, 'pos', 1, -G * DT * DT * 21],
    ['Force: x = 2', 'Force', 6, 'vel', 0, 2 * 6 * DT],
    ['Force: position', 'Force', 6, 'pos', 0, 2 * DT * DT * 21],
    ['Limit: the excess over 4 halves every 2 steps at dampen 0.5', 'Limit', 2, 'vel', 2, 4 + 6 * 0.5],
    ['Limit: position', 'Limit', 2, 'pos', 2, (4 + 6 * Math.SQRT1_2 + 7) * DT],
    ['Limit per axis with dampen 1 clamps at once', 'LimitAxes', 1, 'vel', 2, 4],
    ['Drag 3: v × (1 − 3·dt) per step', 'Drag', 2, 'vel', 2, 10 * 0.95 * 0.95],
    ['Velocity: stored velocity unchanged', 'Velocity', 3, 'vel', 2, 1],
    ['Velocity: moves by (1 + 3) × modifier 2', 'Velocity', 3, 'pos', 2, 3 * 8 * DT],
    ['Rotation over lifetime 1.5 rad/s from 0.25', 'Rotation', 6, 'rot', 2, 0.25 + 1.5 * 6 * DT],
    ['Rotation by speed: speed 5 of 0–10 reads the curve at 0.5', 'RotationBySpeed', 6, 'rot', 2, 6 * DT],
    [
      'Force in world space, in the local axes of a node turned −90° about x',
      'ForceWorld',
      6,
      'vel',
      2,
      -2 * 6 * DT,
    ],
  ] as const)('%s', (_name, node, steps, field, axis, expected) => {
    const { system } = systemOn('Test_Particles_Motion', node);
    stepped(system, 1 + steps);
    expect(system.count).toBe(1);
    expect(system[field][axis]).toBeCloseTo(expected, 9);
  });

  it('turns world gravity into a local-space system rotated −90° about x', () => {
    const { system } = systemOn('Test_Particles_Motion', 'LocalGravity');
    stepped(system, 7);
    // Local −z is world −y for this node: the particle falls in the world.
    expect(Array.from(system.vel).slice(0, 3)).toEqual([
      0,
      expect.closeTo(0, 4),
      expect.closeTo(-G * 6 * DT, 4),
    ]);
    buildVertices(system);
    const centreY = (system.vertices[1]! + system.vertices[2 * VERTEX_FLOATS + 1]!) / 2;
    expect(centreY).toBeCloseTo(-G * DT * DT * 21, 4);
  });

  it('draws random start values between two constants, fixed per particle', () => {
    const lifetimes = (): number[] =>
      Array.from(stepped(systemOn('Test_Particles_Motion', 'RandomLifetime').system, 1).life.slice(0, 50));
    const first = lifetimes();
    expect(first.every((t) => t >= 1 && t <= 3)).toBe(true);
    expect(new Set(first).size).toBe(50);
    expect(lifetimes()).toEqual(first);
  });
});

function corners(
  system: ReturnType<typeof systemOn>['system'],
  what: 'pos' | 'uv' | 'color',
  particle = 0,
  count = 4,
) {
  const at = { pos: [0, 3], uv: [6, 2], color: [8, 4] }[what];
  return Array.from({ length: count }, (_, v) => {
    const o = (particle * count + v) * VERTEX_FLOATS + at[0]!;
    return Array.from(system.vertices.slice(o, o + at[1]!)).map((x) => Math.round(x * 1e4) / 1e4 + 0);
  });
}

describe('particle vertices', () => {
  // prettier-ignore
  it.each([
    ['size over lifetime halves a size-2 particle at half its life', 'Size', 30, 'pos',
      [[-0.5, 0, -0.5], [0.5, 0, -0.5], [0.5, 0, 0.5], [-0.5, 0, 0.5]]],
    ['colour over lifetime blends red to blue, alpha 1 to 0', 'Color', 15, 'color', Array(4).fill([0.75, 0, 0.25, 0.75])],
    ['a fixed gradient takes the next key', 'ColorFixed', 15, 'color', Array(4).fill([0, 1, 0, 1])],
    ['sheet 4×2 at 0.3 shows frame 2', 'Sheet', 0, 'uv', [[0.5, 0.5], [0.75, 0.5], [0.75, 1], [0.5, 1]]],
    ['single row 1 at 0.6 shows its frame 2', 'SheetRow', 0, 'uv', [[0.5, 0], [0.75, 0], [0.75, 0.5], [0.5, 0.5]]],
    ['flip U mirrors the rectangle', 'Flipped', 0, 'uv', [[1, 0], [0, 0], [0, 1], [1, 1]]],
    ['stretched without velocity: size × length scale along x', 'Stretched', 0, 'pos',
      [[-2, 0, -0.5], [0, 0, -0.5], [0, 0, 0.5], [-2, 0, 0.5]]],
    ['stretched along its velocity, lengthened by the velocity scale', 'StretchedMoving', 0, 'pos',
      [[0.5, 0, -3], [0.5, 0, 0], [-0.5, 0, 0], [-0.5, 0, -3]]],
    ['a turned 2×1 billboard keeps its edge lengths', 'Turned', 0, 'pos',
      [[-0.5, 0, 1], [-0.5, 0, -1], [0.5, 0, -1], [0.5, 0, 1]]],
    ['a turned vertical billboard stands in the x–y plane', 'Vertical', 0, 'pos',
      [[-0.5, 1, 0], [-0.5, -1, 0], [0.5, -1, 0], [0.5, 1, 0]]],
    ['hierarchy scaling sizes a quad by its parent\'s scale', 'Scaled', 0, 'pos',
      [[-1, 0, -1.5], [1, 0, -1.5], [1, 0, 1.5], [-1, 0, 1.5]]],
  ] as const)('%s', (_name, node, steps, what, expected) => {
    const { system } = systemOn('Test_Particles_Look', node);
    stepped(system, 1 + steps);
    expect(buildVertices(system)).toBe(6);
    expect(corners(system, what)).toEqual(expected);
  });

  it.each([
    [
      'facing the camera',
      'MeshView',
      [
        [0, 0, 2],
        [0, -2, 0],
        [0, 0, 0],
      ],
    ],
    [
      'in world alignment',
      'MeshWorld',
      [
        [0, 2, 0],
        [0, 0, 2],
        [0, 0, 0],
      ],
    ],
    // Local alignment: the turned vertices go through the node's frame (moved by x 1, turned 90° about y).
    [
      'in local alignment',
      'MeshLocal',
      [
        [1, 2, 0],
        [3, 0, 0],
        [1, 0, 0],
      ],
    ],
  ])('places mesh particles %s: scaled by size, turned by rotation', (_name, node, expected) => {
    const { system } = systemOn('Test_Particles_Look', node);
    stepped(system, 1);
    expect(buildVertices(system)).toBe(3);
    expect(corners(system, 'pos', 0, 3)).toEqual(expected);
    expect(corners(system, 'uv', 0, 3)).toEqual([
      [1, 0],
      [0, 1],
      [0, 0],
    ]);
    expect(corners(system, 'color', 0, 3)[2]).toEqual([1, 1, 1, 0.5]);
    // The mesh's first submesh, offset by the mesh's vertex count per particle.
    expect(Array.from(system.indexes.slice(0, 9))).toEqual([0, 1, 2, 3, 4, 5, 6, 7, 8]);
  });

  it('rebuilds the index list only when the capacity grows', () => {
    const { system } = systemOn('Test_Particles_Shapes', 'Box');
    stepped(system, 1);
    buildVertices(system);
    expect(system.capacity).toBe(64);
    expect(system.indexVersion).toBe(1);
    expect(Array.from(system.indexes.slice(0, 12))).toEqual([0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6]);
    expect(system.vertices.length).toBe(64 * 4 * VERTEX_FLOATS);
    buildVertices(stepped(system, 1));
    expect(system.indexVersion).toBe(1);
  });
});
