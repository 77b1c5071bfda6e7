// The state-machine actions the player carries out. Each action starts when its state is entered and
// then reports, on every tick, whether it is running, done, or done with an event to fire.
import { curveAt, curveEnd, type KeyCurve } from '../curve';
import type { FxAction } from '../pack/types';
import { reportOnce } from '../report';
import { ease, LINEAR, progress } from './easing';
import type { FsmRun } from './fsm';
import { colorOverride } from './node-state';
import { ActionParams, truth } from './params';

export const FINISHED = 'FINISHED';
export const RUNNING = 0;
export const DONE = 1;
/** Running, done, or done with the event to fire. */
export type Outcome = typeof RUNNING | typeof DONE | string;

export interface ActionRunner {
  tick(): Outcome;
}

type Starter = (p: ActionParams, m: FsmRun) => ActionRunner;

const done: ActionRunner = { tick: () => DONE };

function firing(event: string | null): ActionRunner {
  return event === null ? done : { tick: () => event };
}

/** Does `effect` now and, with everyFrame, again on every tick without ever finishing. */
function repeating(everyFrame: boolean, effect: () => void): ActionRunner {
  effect();
  if (!everyFrame) return done;
  return {
    tick: () => {
      effect();
      return RUNNING;
    },
  };
}

/** Runs after `delay`: `begin` once, then `frame` with the progress until it reaches 1. */
function tween(
  m: FsmRun,
  delay: number,
  time: number,
  event: string | null,
  frame: (p: number) => void,
  begin: () => void = () => {},
): ActionRunner {
  const start = m.inst.now;
  let begun = false;
  return {
    tick: () => {
      const elapsed = m.inst.now - start - delay;
      if (elapsed < 0) return RUNNING;
      if (!begun) {
        begun = true;
        begin();
      }
      const p = progress(elapsed, time);
      frame(p);
      return p >= 1 ? (event ?? DONE) : RUNNING;
    },
  };
}

function waiting(m: FsmRun, time: number, event: string): ActionRunner {
  const start = m.inst.now;
  return { tick: () => (m.inst.now - start >= time ? event : RUNNING) };
}

/** The node and, when asked, all its descendants. */
function withDescendants(m: FsmRun, node: number, include: boolean): number[] {
  const out = [node];
  if (include) for (let i = 0; i < out.length; i += 1) out.push(...m.inst.children[out[i]!]!);
  return out;
}

function setVisible(m: FsmRun, node: number | null, visible: boolean, children: boolean): ActionRunner {
  if (node !== null) for (const n of withDescendants(m, node, children)) m.inst.nodes[n]!.visible = visible;
  return done;
}

function setVector(p: ActionParams, m: FsmRun, which: 'pos' | 'scale'): ActionRunner {
  const node = p.node('gameObject');
  if (node === null) return done;
  return repeating(p.bool('everyFrame', false), () => {
    const out = m.inst.nodes[node]![which];
    const start = p.numbers('vector');
    const base = start && start.length >= 3 ? start : Array.from(out);
    ['x', 'y', 'z'].forEach((axis, c) => {
      out[c] = p.number(axis, null) ?? base[c]!;
    });
  });
}

function compare(p: ActionParams, a: number, b: number, equal: boolean): ActionRunner {
  return firing(equal ? p.event('equal') : a < b ? p.event('lessThan') : p.event('greaterThan'));
}

function store(m: FsmRun, name: string | null, value: unknown): void {
  if (name !== null) m.variables.set(name, value);
}

/** The first `m_event…` parameter whose range `m_minValue…`–`m_maxValue…` (same underscores) holds `value`. */
function eventForValue(p: ActionParams, value: number): string | null {
  for (const key of Object.keys(p.raw)) {
    const match = /^m_event(_*)$/.exec(key);
    if (!match) continue;
    const low = p.number(`m_minValue${match[1]}`, null);
    const high = p.number(`m_maxValue${match[1]}`, null);
    if (low !== null && high !== null && low <= value && value <= high) return p.event(key);
  }
  return null;
}

const curveCache = new WeakMap<object, KeyCurve | null>();

// A curve parameter as the exporter writes it: a list of [time, value, inSlope, outSlope] keys, or an
// object holding such keys under `keys` or Unity-style `{time, value, inSlope, outSlope}` under `m_Curve`.
function curveParam(value: unknown): KeyCurve | null {
  if (typeof value !== 'object' || value === null) return null;
  if (curveCache.has(value)) return curveCache.get(value)!;
  const record = value as Record<string, unknown>;
  const list = Array.isArray(value) ? value : (record.keys ?? record.m_Curve);
  let curve: KeyCurve | null = null;
  if (Array.isArray(list)) {
    const keys = list.map((k: unknown) =>
      Array.isArray(k)
        ? k
        : typeof k === 'object' && k !== null
          ? [
              (k as Record<string, unknown>).time,
              (k as Record<string, unknown>).value,
              (k as Record<string, unknown>).inSlope,
              (k as Record<string, unknown>).outSlope,
            ]
          : [],
    );
    if (keys.every((k) => typeof k[0] === 'number' && typeof k[1] === 'number')) {
      const slope = (v: unknown): number => (typeof v === 'number' ? v : Number.NaN);
      curve = {
        dims: 1,
        times: Float64Array.from(keys, (k) => k[0] as number),
        values: Float64Array.from(keys, (k) => k[1] as number),
        inSlopes: Float64Array.from(keys, (k) => slope(k[2])),
        outSlopes: Float64Array.from(keys, (k) => slope(k[3])),
      };
    }
  }
  curveCache.set(value, curve);
  return curve;
}

function fadeStartAlpha(m: FsmRun, node: number): number {
  const override = m.inst.nodes[node]!.props.colors.get('_Color')?.[3];
  if (override !== undefined && !Number.isNaN(override)) return override;
  const material = m.inst.pack.nodes[node]!.materials[0];
  const color = material == null ? undefined : m.inst.pack.materials[material]!.colors.get('_Color');
  return color?.[3] ?? 1;
}

const instant: Starter = () => done;

const STARTERS: Record<string, Starter> = {
  SpellStateAction: instant,
  SpellInitActorVariables: instant,
  HighlightContinuousUpdateAction: instant,
  SpellFinishAction: instant,
  AudioPlayClipAction: instant,
  AudioPlayRandomClipAction: instant,
  AudioPlaythroughAction: instant,

  ActivateGameObject: (p, m) => {
    const node = p.node('gameObject');
    if (node !== null) m.inst.setActive(node, p.bool('activate', true));
    return done;
  },
  SetVisibilityRecursiveAction: (p, m) =>
    setVisible(m, p.node('gameObject'), p.bool('visible', true), p.bool('includeChildren', true)),
  ActorSetVisibilityRecursiveAction: (p, m) =>
    setVisible(m, p.node('m_GameObject'), p.bool('m_Visible', true), p.bool('m_IncludeChildren', true)),
  SetVisibility: (p, m) => {
    const node = p.node('gameObject');
    if (node === null) return done;
    const state = m.inst.nodes[node]!;
    state.visible = p.bool('toggle', false) ? !state.visible : p.bool('visible', true);
    return done;
  },
  PlayAnimation: (p, m) => {
    const node = p.node('m_GameObject') ?? p.node('gameObject');
    if (node !== null) m.inst.play(node, p.text('m_AnimName') ?? p.text('animName'), 0);
    return done;
  },
  StopAnimation: (p, m) => {
    const node = p.node('gameObject');
    if (node !== null) m.inst.nodes[node]!.playing = null;
    return done;
  },
  Wait: (p, m) => waiting(m, p.number('time', 0), p.event('finishEvent') ?? FINISHED),
  RandomWaitAction: (p, m) => {
    const low = p.number('m_MinTime', 0);
    const high = p.number('m_MaxTime', low);
    return waiting(m, low + (high - low) * m.inst.random(), p.event('m_FinishEvent') ?? FINISHED);
  },
  SetPosition: (p, m) => setVector(p, m, 'pos'),
  SetScale: (p, m) => setVector(p, m, 'scale'),
  SetMaterialFloat: (p, m) => {
    const node = p.node('gameObject');
    const name = p.text('namedFloat');
    if (node === null || name === null) return done;
    const floats = m.inst.nodes[node]!.props.floats;
    return repeating(p.bool('everyFrame', false), () => floats.set(name, p.number('floatValue', 0)));
  },
  SetMaterialColor: (p, m) => {
    const node = p.node('gameObject');
    if (node === null) return done;
    const props = m.inst.nodes[node]!.props;
    const name = p.text('namedColor') ?? '_Color';
    return repeating(p.bool('everyFrame', false), () => {
      const color = p.color('color');
      if (color) colorOverride(props, name).set(color);
    });
  },
  AnimateFloat: (p, m) => {
    const curve = curveParam(p.raw.animCurve);
    const name = p.target('floatVariable');
    const event = p.event('finishEvent') ?? FINISHED;
    if (!curve) {
      reportOnce('AnimateFloat:curve', 'AnimateFloat: кривая animCurve не прочитана');
      return firing(event);
    }
    const start = m.inst.now;
    const end = curveEnd(curve);
    return {
      tick: () => {
        const elapsed = m.inst.now - start;
        store(m, name, curveAt(curve, Math.min(elapsed, end)));
        return elapsed >= end ? event : RUNNING;
      },
    };
  },
  EaseFloat: (p, m) => {
    const from = p.number('fromValue', 0);
    const to = p.number('toValue', 0);
    const type = p.number('easeType', LINEAR);
    const reverse = p.bool('reverse', false);
    const name = p.target('floatVariable');
    return tween(m, p.number('delay', 0), p.number('time', 1), p.event('finishEvent'), (t) =>
      store(m, name, ease('playmaker', type, reverse ? 1 - t : t, from, to - from)),
    );
  },
  EaseColor: (p, m) => {
    const from = p.color('fromValue') ?? [0, 0, 0, 0];
    const to = p.color('toValue') ?? [0, 0, 0, 0];
    const type = p.number('easeType', LINEAR);
    const reverse = p.bool('reverse', false);
    const name = p.target('colorVariable');
    return tween(m, p.number('delay', 0), p.number('time', 1), p.event('finishEvent'), (t) => {
      const q = reverse ? 1 - t : t;
      store(
        m,
        name,
        from.map((a, c) => ease('playmaker', type, q, a, to[c]! - a)),
      );
    });
  },
  iTweenScaleTo: (p, m) => {
    const node = p.node('gameObject');
    const to = p.numbers('vectorScale');
    const event = p.event('finishEvent');
    if (node === null || !to || to.length < 3) return firing(event);
    const scale = m.inst.nodes[node]!.scale;
    const from = [0, 0, 0];
    const type = p.number('easeType', LINEAR);
    return tween(
      m,
      p.number('delay', 0),
      p.number('time', 1),
      event,
      (t) => {
        for (let c = 0; c < 3; c += 1) scale[c] = ease('itween', type, t, from[c]!, to[c]! - from[c]!);
      },
      () => from.splice(0, 3, ...scale),
    );
  },
  iTweenFadeToAction: (p, m) => {
    const node = p.node('gameObject');
    const event = p.event('finishEvent');
    if (node === null) return firing(event);
    const nodes = withDescendants(m, node, p.bool('m_IncludeChildren', true));
    const target = p.number('m_Alpha', 0);
    const type = p.number('easeType', LINEAR);
    let from: number[] = [];
    return tween(
      m,
      p.number('delay', 0),
      p.number('time', 1),
      event,
      (t) =>
        nodes.forEach((n, i) => {
          colorOverride(m.inst.nodes[n]!.props, '_Color')[3] = ease(
            'itween',
            type,
            t,
            from[i]!,
            target - from[i]!,
          );
        }),
      () => (from = nodes.map((n) => fadeStartAlpha(m, n))),
    );
  },
  AnimatorPlayAction: (p, m) => {
    const node = p.node('m_GameObject');
    if (node !== null) {
      m.inst.animators.play(
        node,
        p.text('m_StateName'),
        p.text('m_LayerName'),
        p.number('m_StartTimePercent', 0),
      );
    }
    return done;
  },
  AnimatorStopAction: (p, m) => {
    const node = p.node('m_GameObject');
    if (node !== null) m.inst.animators.stop(node);
    return done;
  },
  ParticlePlayAction: (p, m) => {
    const node = p.node('m_GameObject');
    if (node !== null) m.inst.particles.command(node, 'play', p.bool('m_IncludeChildren', true));
    return done;
  },
  ParticleStopAction: (p, m) => {
    const node = p.node('m_GameObject');
    if (node !== null) m.inst.particles.command(node, 'stop', p.bool('m_IncludeChildren', true));
    return done;
  },
  SetBoolValue: (p, m) => {
    store(m, p.target('boolVariable'), p.bool('boolValue', false));
    return done;
  },
  BoolTest: (p) => firing(truth(p.resolve('boolVariable')) ? p.event('isTrue') : p.event('isFalse')),
  SetIntValue: (p, m) => {
    store(m, p.target('intVariable'), Math.trunc(p.number('intValue', 0)));
    return done;
  },
  SetFloatValue: (p, m) => {
    store(m, p.target('floatVariable'), p.number('floatValue', 0));
    return done;
  },
  IntAdd: (p, m) => {
    store(m, p.target('intVariable'), p.number('intVariable', 0) + p.number('add', 0));
    return done;
  },
  IntCompare: (p) => {
    const a = p.number('integer1', 0);
    const b = p.number('integer2', 0);
    return compare(p, a, b, a === b);
  },
  FloatCompare: (p) => {
    const a = p.number('float1', 0);
    const b = p.number('float2', 0);
    return compare(p, a, b, Math.abs(a - b) <= p.number('tolerance', 0));
  },
  RandomFloat: (p, m) => {
    const low = p.number('min', 0);
    const high = p.number('max', 1);
    store(m, p.target('storeResult'), low + (high - low) * m.inst.random());
    return done;
  },
  SendEventBasedOnIntAction: (p) => firing(eventForValue(p, p.number('m_Int', 0))),
  ConditionalExpression: (p, m) => {
    const match = /^\s*(!?)\s*(\w+)\s*$/.exec(p.text('expression') ?? '');
    if (!match) {
      reportOnce(
        'ConditionalExpression',
        'ConditionalExpression: поддерживаются только выражения из одного слова',
      );
      return done;
    }
    const word = match[2]!;
    const value = word === 'true' ? true : word === 'false' ? false : truth(m.variables.get(word));
    const result = match[1] === '!' ? !value : value;
    store(m, p.target('storeResult'), result);
    return firing(result ? p.event('isTrueEvent') : p.event('isFalseEvent'));
  },
  // No game entity stands behind an effect: the questions get the plain, normal answers.
  GetEntityTagValueAction: (p, m) => {
    store(m, p.target('m_TagValue'), 0);
    return done;
  },
  CheckHasEntityAction: (p, m) => {
    store(m, p.target('m_HasEntity'), true);
    return done;
  },
  SendEventBasedOnEntityTagAction: (p) => {
    const negative = Object.keys(p.raw).find(
      (key) => key.startsWith('m_event') && p.event(key)?.includes('Not'),
    );
    return firing(negative !== undefined ? p.event(negative) : eventForValue(p, 0));
  },
  ActorPremiumEventAction: (p) => firing(p.event('m_NormalEvent')),
};

export function startAction(action: FxAction, machine: FsmRun): ActionRunner {
  const starter = STARTERS[action.type];
  if (!starter) {
    reportOnce(`action:${action.type}`, `действие ${action.type} не поддерживается`);
    return done;
  }
  return starter(new ActionParams(action.params, machine.variables), machine);
}
