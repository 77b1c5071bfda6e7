import { describe, expect, it } from 'vitest';
import { loadTestPack } from '../testpacks/load';
import { FxInstance } from './instance';

const RING = 1;
const FLASH = 2;
const DURATION = 5.47;

describe('Timeline directors', () => {
  const inst = new FxInstance(loadTestPack('Test_Timeline'));
  inst.update(0);

  it.each([
    [0.25, false, 0],
    [0.75, true, 0],
    [1.4, true, 0.4],
    [1.5, false, 0.5], // the activation clip ends at 1.5 s
    [1.75, false, 0.75],
    [4, false, 1], // held after the clip's end
    [DURATION + 0.25, false, 1],
    [DURATION + 0.75, true, 1], // the loop restarts the activation clip…
    [DURATION + 1.4, true, 0.4], // …and the animation clip
    [3 * DURATION + 1.25, true, 0.25],
    [3 * DURATION + 2.5, false, 1],
  ])('at %f s: flash active %s, ring at x = %f', (t, flash, x) => {
    inst.update(t);
    expect(inst.nodes[FLASH]!.active).toBe(flash);
    expect(inst.nodes[RING]!.pos[0]).toBeCloseTo(x, 9);
    expect(inst.nodes[FLASH]!.pos[0]).toBe(0); // its track is muted
  });

  it('holds or stops at the end instead of looping', () => {
    const json = loadTestPack('Test_Timeline');
    const hold = {
      ...json,
      nodes: json.nodes.map((n, i) => (i === 0 ? { ...n, director: { ...n.director!, wrap: 0 } } : n)),
    };
    const held = new FxInstance(hold);
    held.update(0);
    held.update(DURATION + 1.5);
    expect(held.nodes[RING]!.pos[0]).toBe(1);
    expect(held.nodes[FLASH]!.active).toBe(false);
  });
});
