import { describe, expect, it } from 'vitest';
import { loadTestPack } from '../testpacks/load';
import { captureReports } from '../testpacks/reports';
import { FxInstance } from './instance';

const ROOT = 0;
const GLOW = 1;
const UNUSED = 2;
const LOOPER = 3;

const notes = captureReports();

function started(): FxInstance {
  const inst = new FxInstance(loadTestPack('Test_StateMachine'));
  inst.update(0);
  inst.start();
  return inst;
}

const machine = (inst: FxInstance) => inst.machines[0]!;

describe('PlayMaker state machines', () => {
  it('starts from the Birth global transition, not from startState', () => {
    const inst = started();
    expect(machine(inst).state?.name).toBe('Birth');
    expect(inst.nodes[GLOW]!.active).toBe(true); // through the variable holding the node
    expect(inst.nodes[UNUSED]!.active).toBe(false);
    expect(machine(inst).variables.get('count')).toBe(2); // the disabled action did not run
  });

  it('moves through its states on their events', () => {
    const inst = started();
    inst.update(0.59);
    expect(machine(inst).state?.name).toBe('Birth');
    inst.update(0.6); // the Wait of 0.6 s finishes
    // Count loops on "More" until the comparison says "Enough", then a bool test and the tag question
    // lead to Glowing.
    expect(machine(inst).variables.get('count')).toBe(4);
    expect(machine(inst).variables.get('flag')).toBe(true);
    expect(machine(inst).state?.name).toBe('Glowing');

    inst.update(1.1);
    expect(machine(inst).variables.get('level')).toBeCloseTo(1, 10);
    inst.update(1.2);
    // The everyFrame material float follows the variable; the state stays until the ease sends "Faded".
    expect(inst.nodes[GLOW]!.props.floats.get('_Intensity')).toBeCloseTo(1, 10);
    expect(machine(inst).state?.name).toBe('Glowing');
    inst.update(1.6);
    expect(machine(inst).variables.get('level')).toBe(2);
    expect(machine(inst).state?.name).toBe('Rest');
    expect(machine(inst).runners).toBeNull();
  });

  it('answers the launchpad question with the negative branch', () => {
    const inst = started();
    inst.update(0.6);
    const tagged = machine(inst).def.states.find((s) => s.name === 'Tagged')!;
    expect(tagged.transitions.get('IsNotLaunchpad')).toBe('Glowing');
    expect(machine(inst).state?.name).toBe('Glowing');
  });

  it('stops a machine that loops, reports it once and keeps the others running', () => {
    const inst = started();
    inst.send('Loop');
    inst.send('Loop');
    expect(inst.machines[1]!.stopped).toBe(true);
    expect(inst.machines[1]!.state).toBeNull();
    expect(inst.machines[1]!.node).toBe(LOOPER);
    expect(notes.filter((line) => line.includes('зациклилась'))).toHaveLength(1);
    inst.update(0.6);
    expect(machine(inst).state?.name).toBe('Glowing');
  });

  it('reports an unknown action once and treats it as instant', () => {
    const inst = started();
    inst.send('Idle');
    inst.send('Idle');
    expect(machine(inst).state?.name).toBe('Idle');
    expect(machine(inst).runners).toBeNull();
    expect(notes).toEqual(['[minion-fx] действие HypotheticalGameAction не поддерживается']);
  });

  it('ignores events nobody listens to', () => {
    const inst = started();
    inst.send('Nothing');
    expect(machine(inst).state?.name).toBe('Birth');
    expect(inst.nodes[ROOT]!.active).toBe(true);
  });
});
