import { describe, expect, it } from 'vitest';
import { readPack } from '../pack/read-pack';
import { captureReports } from '../testpacks/reports';
import { ease } from './easing';
import { FxInstance } from './instance';

const ROOT = 0;
const CHILD = 1;
const GRANDCHILD = 2;

type Params = Record<string, unknown>;

// A pack whose machine runs one action in state "S" (entered by "Go"); events it fires lead to states
// named after them, so the test sees which event was fired.
function machineWith(type: string, params: Params, variables: Params = {}): FxInstance {
  const node = (name: string, parent: number | null, path: string, extra: Params = {}) => ({
    name,
    parent,
    path,
    active: true,
    pos: [0, 0, 0],
    rot: [0, 0, 0, 1],
    scale: [1, 1, 1],
    ...extra,
  });
  const events = ['A', 'B', 'C', 'FINISHED'];
  const json = {
    name: 'Actions',
    nodes: [
      node('Root', null, 'Root', {
        animator: true,
        animatorController: 0,
        animation: { clips: [0], default: 0, playAutomatically: false, wrap: 2 },
        fsm: {
          events,
          globalTransitions: [['Go', 'S']],
          variables,
          states: [
            { name: 'S', transitions: events.map((e) => [e, e]), actions: [{ type, enabled: true, params }] },
            ...events.map((e) => ({ name: e, transitions: [], actions: [] })),
          ],
        },
      }),
      node('Child', 0, 'Root/Child', { materials: [0], particle: 0 }),
      node('Grandchild', 1, 'Root/Child/Grandchild', { particle: 0 }),
    ],
    meshes: [],
    materials: [
      {
        name: 'M',
        shader: 'FX/CommonFX',
        keywords: [],
        queue: 0,
        floats: {},
        colors: { _Color: [1, 1, 1, 0.4] },
        textures: {},
      },
    ],
    clips: [
      {
        name: 'Move',
        length: 1,
        wrap: 0,
        curves: [
          {
            path: 'Child',
            type: 'position',
            keys: [
              [0, [0, 0, 0], [1, 0, 0], [1, 0, 0]],
              [1, [1, 0, 0], [1, 0, 0], [1, 0, 0]],
            ],
          },
        ],
      },
    ],
    particles: [
      {
        lengthInSec: 1,
        looping: true,
        prewarm: false,
        playOnAwake: false,
        moveWithTransform: 0,
        scalingMode: 1,
        randomSeed: 1,
        autoRandomSeed: false,
        InitialModule: { enabled: true, maxNumParticles: 10 },
      },
    ],
    controllers: [
      {
        name: 'C',
        layers: [
          {
            name: 'Base',
            defaultState: 0,
            states: [
              {
                name: 'Rest',
                fullPath: 'Base.Rest',
                clip: null,
                speed: 1,
                loop: false,
                cycleOffset: 0,
                writeDefaults: false,
                transitions: [],
              },
              {
                name: 'Move',
                fullPath: 'Base.Move',
                clip: 0,
                speed: 1,
                loop: false,
                cycleOffset: 0,
                writeDefaults: false,
                transitions: [],
              },
            ],
          },
        ],
      },
    ],
  };
  const inst = new FxInstance(readPack(json, 'Actions'), { random: () => 0.25 });
  inst.update(0);
  inst.send('Go');
  return inst;
}

const node = (i: number) => ({ node: i });
const v = (name: string) => ({ var: name });
const stateOf = (inst: FxInstance) => inst.machines[0]!.state?.name;
const variable = (inst: FxInstance, name: string) => inst.machines[0]!.variables.get(name);

describe('state machine actions', () => {
  const notes = captureReports();

  // prettier-ignore
  it.each<[string, string, Params, Params, string]>([
    ['BoolTest false', 'BoolTest', { boolVariable: v('f'), isTrue: 'A', isFalse: 'B' }, { f: false }, 'B'],
    ['IntCompare less', 'IntCompare', { integer1: 1, integer2: v('n'), equal: 'A', lessThan: 'B', greaterThan: 'C' }, { n: 5 }, 'B'],
    ['FloatCompare within tolerance', 'FloatCompare', { float1: 1, float2: 1.05, tolerance: 0.1, equal: 'A', lessThan: 'B' }, {}, 'A'],
    ['FloatCompare greater', 'FloatCompare', { float1: 2, float2: 1, tolerance: 0, equal: 'A', greaterThan: 'C' }, {}, 'C'],
    ['SendEventBasedOnIntAction', 'SendEventBasedOnIntAction',
      { m_Int: 7, m_event: 'A', m_minValue: 0, m_maxValue: 5, m_event__: 'C', m_minValue__: 6, m_maxValue__: 9 }, {}, 'C'],
    ['ConditionalExpression negated variable', 'ConditionalExpression',
      { expression: '!ready', isTrueEvent: 'A', isFalseEvent: 'B' }, { ready: true }, 'B'],
    ['ConditionalExpression word true', 'ConditionalExpression', { expression: 'true', isTrueEvent: 'A', isFalseEvent: 'B' }, {}, 'A'],
    ['ActorPremiumEventAction: the minion is normal', 'ActorPremiumEventAction', { m_NormalEvent: 'A', m_GoldenEvent: 'B' }, {}, 'A'],
    ['an event that is none finishes instead', 'BoolTest', { boolVariable: v('f'), isTrue: '', isFalse: null }, { f: true }, 'FINISHED'],
  ])('%s fires its event', (_name, type, params, variables, state) => {
    expect(stateOf(machineWith(type, params, variables))).toBe(state);
  });

  // prettier-ignore
  it.each<[string, string, Params, Params, string, unknown]>([
    ['SetFloatValue', 'SetFloatValue', { floatVariable: v('x'), floatValue: 2.5 }, {}, 'x', 2.5],
    ['SetIntValue keeps the whole part', 'SetIntValue', { intVariable: v('x'), intValue: -3.7 }, {}, 'x', -3],
    ['IntAdd', 'IntAdd', { intVariable: v('x'), add: 2 }, { x: 5 }, 'x', 7],
    ['IntAdd to a missing variable (read as 0)', 'IntAdd', { intVariable: v('x'), add: 2 }, {}, 'x', 2],
    ['SetBoolValue from a variable', 'SetBoolValue', { boolVariable: v('x'), boolValue: v('y') }, { y: 1 }, 'x', true],
    ['RandomFloat', 'RandomFloat', { storeResult: v('x'), min: 2, max: 4 }, {}, 'x', 2.5],
    ['GetEntityTagValueAction', 'GetEntityTagValueAction', { m_TagValue: v('x') }, { x: 9 }, 'x', 0],
    ['CheckHasEntityAction', 'CheckHasEntityAction', { m_HasEntity: v('x') }, {}, 'x', true],
    ['ConditionalExpression stores its result', 'ConditionalExpression',
      { expression: 'flag', storeResult: v('x') }, { flag: 0 }, 'x', false],
  ])('%s sets its variable', (_name, type, params, variables, name, value) => {
    expect(variable(machineWith(type, params, variables), name)).toEqual(value);
  });

  it('sets positions and scales from a vector and single axes, once or every frame', () => {
    const once = machineWith('SetPosition', { gameObject: node(CHILD), vector: [1, 2, 3], y: 5, z: null });
    expect(Array.from(once.nodes[CHILD]!.pos)).toEqual([1, 5, 3]);
    const everyFrame = machineWith(
      'SetScale',
      { gameObject: node(CHILD), x: v('s'), everyFrame: true },
      { s: 2 },
    );
    expect(Array.from(everyFrame.nodes[CHILD]!.scale)).toEqual([2, 1, 1]);
    everyFrame.machines[0]!.variables.set('s', 4);
    everyFrame.update(0.1);
    expect(everyFrame.nodes[CHILD]!.scale[0]).toBe(4);
    expect(stateOf(everyFrame)).toBe('S');
  });

  it('sets visibility recursively, toggles it and switches nodes on and off', () => {
    const hidden = machineWith('SetVisibilityRecursiveAction', { gameObject: node(CHILD), visible: false });
    expect(hidden.nodes.map((n) => n.visible)).toEqual([true, false, false]);
    const alone = machineWith('ActorSetVisibilityRecursiveAction', {
      m_GameObject: node(CHILD),
      m_Visible: false,
      m_IncludeChildren: false,
    });
    expect(alone.nodes.map((n) => n.visible)).toEqual([true, false, true]);
    const toggled = machineWith('SetVisibility', { gameObject: node(GRANDCHILD), toggle: true });
    expect(toggled.nodes[GRANDCHILD]!.visible).toBe(false);
    const off = machineWith('ActivateGameObject', { gameObject: node(CHILD), activate: false });
    expect(off.activeInHierarchy(GRANDCHILD)).toBe(false);
  });

  it('overrides material colours and floats', () => {
    const colour = machineWith('SetMaterialColor', {
      gameObject: node(CHILD),
      namedColor: '',
      color: { r: 1, g: 0, b: 0, a: 0.5 },
    });
    expect(Array.from(colour.nodes[CHILD]!.props.colors.get('_Color')!)).toEqual([1, 0, 0, 0.5]);
    const float = machineWith('SetMaterialFloat', {
      gameObject: node(CHILD),
      namedFloat: '_Fade',
      floatValue: 0.3,
    });
    expect(float.nodes[CHILD]!.props.floats.get('_Fade')).toBe(0.3);
    expect(stateOf(float)).toBe('FINISHED');
  });

  it('waits: a fixed time, or a random one between its bounds', () => {
    const wait = machineWith('Wait', { time: 0.6, finishEvent: 'A' });
    wait.update(0.59);
    expect(stateOf(wait)).toBe('S');
    wait.update(0.6);
    expect(stateOf(wait)).toBe('A');
    const random = machineWith('RandomWaitAction', { m_MinTime: 1, m_MaxTime: 3, m_FinishEvent: 'B' });
    random.update(1.49);
    expect(stateOf(random)).toBe('S');
    random.update(1.5); // 1 + (3 − 1) × 0.25
    expect(stateOf(random)).toBe('B');
  });

  it('animates a float variable along a curve, then finishes', () => {
    const inst = machineWith('AnimateFloat', {
      animCurve: [
        [0, 0, 2, 2],
        [2, 4, 2, 2],
      ],
      floatVariable: v('x'),
      finishEvent: 'C',
    });
    inst.update(0.5);
    expect(variable(inst, 'x')).toBeCloseTo(1, 10);
    inst.update(2);
    expect(variable(inst, 'x')).toBe(4);
    expect(stateOf(inst)).toBe('C');
  });

  it('eases floats and colours after their delay', () => {
    const float = machineWith(
      'EaseFloat',
      { fromValue: 0, toValue: 4, time: 1, delay: 0.5, easeType: 0, floatVariable: v('x'), finishEvent: 'A' },
      { x: -1 },
    );
    float.update(0.4);
    expect(variable(float, 'x')).toBe(-1);
    float.update(1);
    expect(variable(float, 'x')).toBe(1); // quadratic in at p = 0.5: 4 × 0.25
    float.update(1.5);
    expect(stateOf(float)).toBe('A');
    const colour = machineWith('EaseColor', {
      fromValue: [0, 0, 0, 0],
      toValue: [1, 2, 3, 4],
      time: 2,
      reverse: true,
      colorVariable: v('c'),
    });
    colour.update(0.5);
    expect(variable(colour, 'c')).toEqual([0.75, 1.5, 2.25, 3]);
  });

  it('tweens scale and fades the alpha of a node and its children', () => {
    const scale = machineWith('iTweenScaleTo', {
      gameObject: node(CHILD),
      vectorScale: [3, 3, 3],
      time: 1,
      easeType: 21,
      finishEvent: 'A',
    });
    scale.update(0.5);
    expect(Array.from(scale.nodes[CHILD]!.scale)).toEqual([2, 2, 2]);
    scale.update(1);
    expect(stateOf(scale)).toBe('A');
    const fade = machineWith('iTweenFadeToAction', { gameObject: node(CHILD), m_Alpha: 0, time: 2 });
    fade.update(1);
    expect(fade.nodes[CHILD]!.props.colors.get('_Color')![3]).toBeCloseTo(0.2, 10); // from the material's 0.4
    expect(fade.nodes[GRANDCHILD]!.props.colors.get('_Color')![3]).toBeCloseTo(0.5, 10); // from 1
  });

  it('plays and stops legacy animations, Animator states and particle systems', () => {
    const clip = machineWith('PlayAnimation', { m_GameObject: node(ROOT), m_AnimName: 'Move' });
    clip.update(0.25);
    expect(clip.nodes[CHILD]!.pos[0]).toBeCloseTo(0.25, 10);
    const animator = machineWith('AnimatorPlayAction', {
      m_GameObject: node(ROOT),
      m_StateName: 'Move',
      m_LayerName: 'Base',
      m_StartTimePercent: 0.5,
    });
    animator.update(0);
    expect(animator.nodes[CHILD]!.pos[0]).toBeCloseTo(0.5, 10);
    const particles = machineWith('ParticlePlayAction', {
      m_GameObject: node(CHILD),
      m_IncludeChildren: false,
    });
    expect(particles.particles.systems.map((s) => s.emitting)).toEqual([true, false]);
    const stopped = machineWith('AnimatorStopAction', { m_GameObject: node(ROOT) });
    expect(stopped.animators.runs[0]!.enabled).toBe(false);
  });

  it('does nothing when a node reference is missing', () => {
    const inst = machineWith('ActivateGameObject', { gameObject: null, activate: false });
    expect(inst.nodes.every((n) => n.active)).toBe(true);
    expect(notes).toEqual([]);
  });
});

describe('easing', () => {
  it.each([
    [0, 0.5, 0.25],
    [1, 0.5, 0.75],
    [2, 0.25, 0.125],
    [2, 0.75, 0.875],
    [21, 0.3, 0.3],
  ])('PlayMaker type %i at %f', (type, p, value) => {
    expect(ease('playmaker', type, p, 0, 1)).toBeCloseTo(value, 10);
  });

  it.each([
    [27, 0.5, 1.0876975],
    [30, 0.5, 1.015625],
    [30, 0, 0],
    [30, 1, 1],
  ])('iTween type %i at %f', (type, p, value) => {
    expect(ease('itween', type, p, 0, 1)).toBeCloseTo(value, 6);
  });
});

describe('easing reports', () => {
  const notes = captureReports();
  it('runs an unknown type linear and reports it once', () => {
    expect(ease('playmaker', 27, 0.4, 1, 2)).toBeCloseTo(1.8, 10);
    ease('playmaker', 27, 0.6, 1, 2);
    expect(notes).toHaveLength(1);
  });
});
