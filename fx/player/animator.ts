// Animator controllers and Timeline directors of a live pack. Transitions switch at their exit time
// without blending; states that write defaults put back what their clip does not animate.
import type { FxClipCurve, FxController, FxLayer } from '../pack/types';
import { reportOnce } from '../report';
import type { FxInstance } from './instance';
import { FxDirector } from './timeline';

const TRANSITIONS_PER_TICK = 8;

interface LayerRun {
  state: number;
  start: number;
}

// What a controller's clips animate: every distinct property, and per layer and state its own set.
interface Bindings {
  readonly bound: readonly FxClipCurve[];
  readonly animated: readonly (readonly ReadonlySet<string>[])[];
}

const bindingsCache = new WeakMap<FxController, Bindings>();

function bindingsOf(inst: FxInstance, controller: FxController): Bindings {
  let found = bindingsCache.get(controller);
  if (found) return found;
  const bound = new Map<string, FxClipCurve>();
  const animated = controller.layers.map((layer) =>
    layer.states.map((state) => {
      const keys = new Set<string>();
      if (state.clip !== null) {
        for (const curve of inst.pack.clips[state.clip]!.curves) {
          keys.add(curve.key);
          if (!bound.has(curve.key)) bound.set(curve.key, curve);
        }
      }
      return keys;
    }),
  );
  found = { bound: [...bound.values()], animated };
  bindingsCache.set(controller, found);
  return found;
}

export class AnimatorRun {
  live = false;
  layers: LayerRun[];
  private readonly bindings: Bindings;

  constructor(
    readonly inst: FxInstance,
    readonly node: number,
    readonly controller: FxController,
    public enabled: boolean,
  ) {
    this.bindings = bindingsOf(inst, controller);
    this.layers = controller.layers.map((layer) => ({ state: layer.defaultState, start: 0 }));
  }

  /** Every layer back to its default state, starting at `now`. */
  reset(now: number): void {
    this.layers = this.controller.layers.map((layer) => ({ state: layer.defaultState, start: now }));
  }

  play(stateName: string | null, layerName: string | null, fraction: number, now: number): void {
    if (!this.enabled || !this.live) this.reset(now);
    this.enabled = true;
    this.live = this.inst.activeInHierarchy(this.node);
    this.controller.layers.forEach((layer, i) => {
      if (layerName !== null && layer.name !== layerName) return;
      const state =
        stateName === null
          ? layer.defaultState
          : layer.states.findIndex((s) => s.name === stateName || s.fullPath === stateName);
      if (state < 0) return;
      this.layers[i] = { state, start: now - fraction * this.clipLength(layer, state) };
    });
  }

  update(now: number): void {
    if (!this.enabled) return;
    if (!this.inst.activeInHierarchy(this.node)) {
      this.live = false;
      return;
    }
    if (!this.live) {
      this.reset(now);
      this.live = true;
    }
    this.controller.layers.forEach((layer, i) => this.tickLayer(layer, i, now));
  }

  private clipLength(layer: FxLayer, state: number): number {
    const clip = layer.states[state]!.clip;
    return clip === null ? 0 : this.inst.pack.clips[clip]!.length;
  }

  private tickLayer(layer: FxLayer, index: number, now: number): void {
    const run = this.layers[index]!;
    for (let hop = 0; hop < TRANSITIONS_PER_TICK; hop += 1) {
      const state = layer.states[run.state]!;
      const length = this.clipLength(layer, run.state);
      const normalised = length > 0 ? ((now - run.start) * state.speed) / length : 1;
      const taken = state.transitions.find((t) => {
        if (t.conditionCount > 0) {
          reportOnce('animator:conditions', 'переходы Animator с условиями не поддерживаются');
          return false;
        }
        return t.hasExitTime && t.to >= 0 && t.to < layer.states.length && normalised >= t.exitTime;
      });
      if (!taken) break;
      const speed = state.speed === 0 ? 1 : state.speed;
      run.start += (taken.exitTime * length) / speed - taken.offset * this.clipLength(layer, taken.to);
      run.state = taken.to;
    }
    const state = layer.states[run.state]!;
    const length = this.clipLength(layer, run.state);
    let time = (now - run.start) * state.speed + state.cycleOffset * length;
    if (length <= 0) time = 0;
    else if (state.loop) time = ((time % length) + length) % length;
    else time = Math.min(Math.max(time, 0), length);
    if (state.writeDefaults) {
      const own = this.bindings.animated[index]![run.state]!;
      for (const curve of this.bindings.bound)
        if (!own.has(curve.key)) this.inst.resetCurve(this.node, curve);
    }
    if (state.clip !== null) this.inst.applyClip(this.node, this.inst.pack.clips[state.clip]!, time);
  }
}

export class FxAnimators {
  readonly runs: AnimatorRun[] = [];
  readonly directors: FxDirector[] = [];

  constructor(readonly inst: FxInstance) {
    inst.pack.nodes.forEach((node, i) => {
      if (node.animator && node.animatorController !== null) {
        const controller = inst.pack.controllers[node.animatorController]!;
        this.runs.push(new AnimatorRun(inst, i, controller, node.animatorEnabled));
      }
      const director = node.director;
      if (director && director.enabled && director.playOnAwake && director.timeline !== null) {
        this.directors.push(new FxDirector(inst, i, inst.pack.timelines[director.timeline]!, director.wrap));
      }
    });
  }

  update(now: number): void {
    for (const run of this.runs) run.update(now);
    for (const director of this.directors) director.update(now);
  }

  play(node: number, state: string | null, layer: string | null, fraction: number): void {
    this.runs.find((r) => r.node === node)?.play(state, layer, fraction, this.inst.now);
  }

  stop(node: number): void {
    const run = this.runs.find((r) => r.node === node);
    if (run) run.enabled = false;
  }
}
