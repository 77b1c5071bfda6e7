import { describe, expect, it } from 'vitest';
import { readPack } from '../pack/read-pack';
import { loadTestPack, packJson } from '../testpacks/load';
import { FxInstance } from './instance';

const ROOT = 0;
const GLOW = 1;
const SPARK = 2;

function playing(now = 0): FxInstance {
  return new FxInstance(loadTestPack('Test_Clip'), { now });
}

describe('legacy animation clips', () => {
  it('plays the default clip automatically and applies each kind of curve', () => {
    const inst = playing();
    inst.update(0.5);
    const glow = inst.nodes[GLOW]!;
    expect(glow.pos[0]).toBeCloseTo(0.3125, 10); // flat tangents from 0 to 2 over 2 s, a quarter of the way
    expect(glow.props.floats.get('_Intensity')).toBe(1); // null out-slope: held until the next key
    expect(glow.props.colors.get('_TintColor')![3]).toBeCloseTo(0.25, 10);
    expect(Array.from(glow.props.colors.get('_MainTex_ST')!).map(Number.isNaN)).toEqual([
      true,
      true,
      true,
      false,
    ]);
    expect(glow.props.colors.get('_MainTex_ST')![3]).toBeCloseTo(0.5, 10);
    expect(inst.nodes[SPARK]!.active).toBe(false);

    inst.update(1);
    expect(glow.props.floats.get('_Intensity')).toBe(3);
    expect(inst.nodes[SPARK]!.active).toBe(true);
  });

  it('stops a clip that plays once at its end and keeps the last pose', () => {
    const inst = playing();
    inst.update(3);
    expect(inst.nodes[ROOT]!.playing).toBeNull();
    expect(inst.nodes[GLOW]!.pos[0]).toBe(2);
    inst.nodes[GLOW]!.pos[0] = 7;
    inst.update(4);
    expect(inst.nodes[GLOW]!.pos[0]).toBe(7);
  });

  it.each([
    ['loop', 2, 3, 1],
    ['loop, second round', 2, 2.5, 0.3125],
    ['ping-pong on the way back', 4, 3, 1],
    ['ping-pong on the way out', 4, 0.5, 0.3125],
    ['clamp forever', 8, 9, 2],
  ])('wraps %s', (_name, wrap, elapsed, x) => {
    const inst = playing(10);
    inst.play(ROOT, 'Pulse', wrap);
    inst.update(10 + elapsed);
    expect(inst.nodes[GLOW]!.pos[0]).toBeCloseTo(x, 10);
    expect(inst.nodes[ROOT]!.playing).not.toBeNull();
  });

  it('starts automatic clips of active nodes at creation, even under an inactive parent', () => {
    const json = packJson('Test_Clip');
    const nodes = json.nodes as Record<string, unknown>[];
    const animation = { clips: [0], default: 0, playAutomatically: true, wrap: 2 };
    nodes.push(
      { ...nodes[SPARK], name: 'Shown', parent: SPARK, path: 'Root/Spark/Shown', active: true, animation },
      { ...nodes[SPARK], name: 'Hidden', parent: SPARK, path: 'Root/Spark/Hidden', active: false, animation },
    );
    const inst = new FxInstance(readPack(json, 'Test_Clip'), { now: 4 });
    expect(inst.nodes[3]!.playing).toEqual({ clip: 0, wrap: 2, start: 4 });
    expect(inst.nodes[4]!.playing).toBeNull();
  });

  it('ignores clip names the node does not have', () => {
    const inst = playing();
    inst.update(3);
    inst.play(ROOT, 'Nope', 0);
    expect(inst.nodes[ROOT]!.playing).toBeNull();
  });

  it('resets curves to the pack values and material overrides to unset', () => {
    const inst = playing();
    inst.update(1.5);
    const curves = inst.pack.clips[0]!.curves;
    for (const curve of curves) inst.resetCurve(ROOT, curve);
    const glow = inst.nodes[GLOW]!;
    expect(Array.from(glow.pos)).toEqual([0, 0, 0]);
    expect(glow.props.floats.get('_Intensity')).toBeNaN();
    expect(glow.props.colors.get('_TintColor')![3]).toBeNaN();
    expect(inst.nodes[SPARK]!.active).toBe(false);
  });
});

describe('node queries', () => {
  it('finds nodes by path and composes world matrices', () => {
    const inst = playing();
    expect(inst.node('')).toBe(ROOT);
    expect(inst.node('Glow')).toBe(GLOW);
    expect(inst.node('Glow/Missing')).toBeNull();
    inst.nodes[ROOT]!.pos.set([1, 2, 3]);
    inst.nodes[ROOT]!.scale.set([2, 2, 2]);
    inst.nodes[GLOW]!.pos.set([1, 0, 0]);
    inst.dropWorldCache();
    const world = inst.world(GLOW);
    expect([world[12], world[13], world[14]]).toEqual([3, 2, 3]);
    expect(world[0]).toBe(2);
    inst.setActive(ROOT, false);
    expect(inst.activeInHierarchy(GLOW)).toBe(false);
  });
});
