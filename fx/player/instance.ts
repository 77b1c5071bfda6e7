// One live effect pack: node state, state machines, legacy animations, Animators, Timelines and, once
// asked for, its particle systems.
import { composeTRS, identity4, multiply4, type Mat4 } from '../math';
import type { FxClip, FxClipCurve, FxPack } from '../pack/types';
import { FxParticleRunner } from '../particles/runner';
import { FxAnimators } from './animator';
import { applyCurve, resetCurve } from './clip';
import { FsmRun } from './fsm';
import { playLegacy, sampleLegacy } from './legacy';
import { initialNodeState, type NodeState } from './node-state';

export interface FxInstanceOptions {
  /** Scene clock at creation (seconds); automatically playing animations start here. */
  readonly now?: number;
  /** Source of the non-repeatable random choices (random waits, RandomFloat). */
  readonly random?: () => number;
}

const UNRESOLVED = -2;
const MISSING = -1;

export class FxInstance {
  readonly nodes: NodeState[];
  readonly children: number[][];
  readonly machines: FsmRun[] = [];
  readonly animators: FxAnimators;
  readonly random: () => number;
  /** Scene clock of the last update, seconds. */
  now: number;
  /** Transitions taken by the state machines in the current update or send. */
  transitions = 0;

  private runner: FxParticleRunner | null = null;
  private readonly worldMatrices: Mat4[];
  private readonly worldStamps: Int32Array;
  private stamp = 1;
  private readonly local = new Float64Array(16);
  private readonly curveTargets = new Map<FxClipCurve, Int32Array>();

  constructor(
    readonly pack: FxPack,
    options: FxInstanceOptions = {},
  ) {
    this.now = options.now ?? 0;
    this.random = options.random ?? Math.random;
    this.nodes = pack.nodes.map(initialNodeState);
    this.children = pack.nodes.map(() => []);
    pack.nodes.forEach((node, i) => {
      if (node.parent !== null) this.children[node.parent]!.push(i);
    });
    this.worldMatrices = pack.nodes.map(() => identity4());
    this.worldStamps = new Int32Array(pack.nodes.length);
    pack.nodes.forEach((node, i) => {
      if (node.fsm) this.machines.push(new FsmRun(this, i, node.fsm));
    });
    this.animators = new FxAnimators(this);
    // A node that is itself active starts its automatic clip even under an inactive parent, so that
    // the clip is already running when a state machine later shows the parent.
    pack.nodes.forEach((node, i) => {
      if (node.animation?.playAutomatically && node.active) this.play(i, null, 0);
    });
  }

  /** The particle runner, created on first use. */
  get particles(): FxParticleRunner {
    this.runner ??= new FxParticleRunner(this);
    return this.runner;
  }

  /** Whether the particle runner exists yet. */
  get hasParticles(): boolean {
    return this.runner !== null;
  }

  /** Starts the machines: `Birth` when the first machine knows it, otherwise `Idle`. */
  start(): void {
    const first = this.machines[0];
    if (!first) return;
    this.send(first.def.events.includes('Birth') ? 'Birth' : 'Idle');
  }

  send(event: string): void {
    this.transitions = 0;
    for (const machine of this.machines) machine.sendGlobal(event);
    this.dropWorldCache();
  }

  update(now: number): void {
    this.now = now;
    this.transitions = 0;
    this.dropWorldCache();
    for (const machine of this.machines) machine.tick();
    for (let i = 0; i < this.nodes.length; i += 1) if (this.nodes[i]!.playing) sampleLegacy(this, i);
    this.animators.update(now);
    this.dropWorldCache();
  }

  activeInHierarchy(node: number): boolean {
    for (let i: number | null = node; i !== null; i = this.pack.nodes[i]!.parent) {
      if (!this.nodes[i]!.active) return false;
    }
    return true;
  }

  /** World matrix of a node (column-major), cached until the state next changes in bulk. */
  world(node: number): Mat4 {
    const out = this.worldMatrices[node]!;
    if (this.worldStamps[node] === this.stamp) return out;
    const state = this.nodes[node]!;
    const parent = this.pack.nodes[node]!.parent;
    if (parent === null) composeTRS(out, state.pos, state.rot, state.scale);
    else multiply4(out, this.world(parent), composeTRS(this.local, state.pos, state.rot, state.scale));
    this.worldStamps[node] = this.stamp;
    return out;
  }

  /** The node reached from `from` by slash-separated child names; '' is `from`; null when a name is missing. */
  node(path: string, from = 0): number | null {
    if (path === '') return from;
    let at = from;
    for (const name of path.split('/')) {
      const next = this.children[at]!.find((child) => this.pack.nodes[child]!.name === name);
      if (next === undefined) return null;
      at = next;
    }
    return at;
  }

  /** Plays a legacy animation clip by name (null: the default clip) from now. */
  play(node: number, clipName: string | null, wrap: number): void {
    playLegacy(this, node, clipName, wrap);
  }

  applyClip(node: number, clip: FxClip, time: number): void {
    for (const curve of clip.curves) {
      const target = this.curveTarget(node, curve);
      if (target !== MISSING) applyCurve(this.nodes[target]!, curve, time);
    }
  }

  resetCurve(node: number, curve: FxClipCurve): void {
    const target = this.curveTarget(node, curve);
    if (target !== MISSING) resetCurve(this.nodes[target]!, this.pack.nodes[target]!, curve);
  }

  setActive(node: number, flag: boolean): void {
    this.nodes[node]!.active = flag;
  }

  dropWorldCache(): void {
    this.stamp += 1;
  }

  private curveTarget(node: number, curve: FxClipCurve): number {
    let targets = this.curveTargets.get(curve);
    if (!targets) {
      targets = new Int32Array(this.nodes.length).fill(UNRESOLVED);
      this.curveTargets.set(curve, targets);
    }
    if (targets[node] === UNRESOLVED) targets[node] = this.node(curve.path, node) ?? MISSING;
    return targets[node]!;
  }
}
