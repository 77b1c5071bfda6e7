import { describe, expect, it } from 'vitest';
import { loadTestPack } from '../testpacks/load';
import { captureReports } from '../testpacks/reports';
import { FxInstance } from './instance';

const ROOT = 0;
const ORB = 1;

function stateName(inst: FxInstance): string {
  const run = inst.animators.runs[0]!;
  return run.controller.layers[0]!.states[run.layers[0]!.state]!.name;
}

const notes = captureReports();

describe('Animator controllers', () => {
  it('moves to the next state when 57 % of the clip has played, without blending', () => {
    const inst = new FxInstance(loadTestPack('Test_Animator'));
    inst.update(0);
    inst.update(0.5);
    expect(stateName(inst)).toBe('Grow');
    expect(inst.nodes[ORB]!.pos[0]).toBeCloseTo(0.5, 10);
    expect(Array.from(inst.nodes[ORB]!.scale)).toEqual([1, 1, 1]);
    inst.update(0.56);
    expect(stateName(inst)).toBe('Grow');
    inst.update(0.58);
    expect(stateName(inst)).toBe('Idle');
    expect(inst.animators.runs[0]!.layers[0]!.start).toBeCloseTo(0.57, 10);
    // Idle writes defaults: the position Grow animated goes back to the pack's.
    expect(Array.from(inst.nodes[ORB]!.pos)).toEqual([0, 0.5, 0]);
    expect(Array.from(inst.nodes[ORB]!.scale)).toEqual([2, 2, 2]);
  });

  it('plays a state by name from a fraction of its clip', () => {
    const inst = new FxInstance(loadTestPack('Test_Animator'), { now: 10 });
    inst.animators.play(ROOT, 'Base Layer.Grow', null, 0.25);
    inst.update(10);
    expect(inst.nodes[ORB]!.pos[0]).toBeCloseTo(0.25, 10);
  });

  it('never takes transitions with conditions, and reports them once', () => {
    const inst = new FxInstance(loadTestPack('Test_Animator'));
    inst.animators.play(ROOT, 'Waiting', null, 0);
    inst.update(1);
    inst.update(2);
    expect(stateName(inst)).toBe('Waiting');
    expect(notes.filter((line) => line.includes('условиями'))).toHaveLength(1);
  });

  it('freezes when stopped and starts over when its node comes back', () => {
    const inst = new FxInstance(loadTestPack('Test_Animator'));
    inst.update(0);
    inst.update(0.3);
    inst.animators.stop(ROOT);
    inst.update(0.8);
    expect(stateName(inst)).toBe('Grow');
    expect(inst.nodes[ORB]!.pos[0]).toBeCloseTo(0.3, 10);

    inst.animators.play(ROOT, null, null, 0);
    inst.update(2);
    expect(stateName(inst)).toBe('Idle');
    inst.setActive(ROOT, false);
    inst.update(3);
    inst.setActive(ROOT, true);
    inst.update(3.1); // reset to the default state, starting now
    expect(stateName(inst)).toBe('Grow');
    expect(inst.nodes[ORB]!.pos[0]).toBe(0);
    inst.update(3.2);
    expect(inst.nodes[ORB]!.pos[0]).toBeCloseTo(0.1, 10);
  });
});
