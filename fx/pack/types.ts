// The effect pack as the player uses it: the fields it reads, checked and put into working form.
import type { KeyCurve } from '../curve';
import type { Quat, Vec3 } from '../math';
import type { FxParticleRecord, FxParticleRenderer } from './particle-types';

export interface FxPack {
  readonly name: string;
  readonly nodes: readonly FxNode[];
  readonly meshes: readonly FxMesh[];
  readonly materials: readonly FxMaterial[];
  readonly clips: readonly FxClip[];
  readonly particles: readonly FxParticleRecord[];
  readonly controllers: readonly FxController[];
  readonly timelines: readonly FxTimeline[];
}

export interface FxNode {
  readonly name: string;
  readonly parent: number | null;
  readonly path: string;
  readonly active: boolean;
  readonly rendererEnabled: boolean;
  readonly pos: Vec3;
  readonly rot: Quat;
  readonly scale: Vec3;
  readonly mesh: number | null;
  /** One material per submesh (null skips it); the last serves any further submeshes. */
  readonly materials: readonly (number | null)[];
  readonly particle: number | null;
  readonly particleRenderer: FxParticleRenderer;
  readonly particleMesh: number | null;
  readonly animation: FxAnimationComponent | null;
  readonly animator: boolean;
  readonly animatorController: number | null;
  readonly animatorEnabled: boolean;
  readonly director: FxDirector | null;
  readonly fsm: FxFsm | null;
  /** The `SetRenderQue` script: a render-queue offset, for the node alone or with its children. */
  readonly renderQueue: { readonly offset: number; readonly includeChildren: boolean } | null;
}

export interface FxAnimationComponent {
  readonly clips: readonly number[];
  readonly default: number | null;
  readonly playAutomatically: boolean;
  readonly wrap: number;
}

export interface FxDirector {
  readonly enabled: boolean;
  readonly playOnAwake: boolean;
  readonly timeline: number | null;
  /** 0 hold, 1 loop, 2 none. */
  readonly wrap: number;
}

export interface FxMesh {
  readonly name: string;
  readonly vertexCount: number;
  readonly pos: Float32Array;
  readonly uv0: Float32Array | null;
  readonly uv1: Float32Array | null;
  readonly normals: Float32Array | null;
  readonly colors: Float32Array | null;
  readonly sub: readonly Uint32Array[];
}

export interface FxTextureSlot {
  readonly file: string;
  readonly scale: readonly [number, number];
  readonly offset: readonly [number, number];
  /** Per axis: 1 clamp, otherwise repeat. */
  readonly wrap: readonly [number, number];
}

export interface FxMaterial {
  readonly name: string;
  readonly shader: string;
  readonly keywords: readonly string[];
  /** 0 or less: the shader's default queue. */
  readonly queue: number;
  readonly floats: ReadonlyMap<string, number>;
  readonly colors: ReadonlyMap<string, readonly number[]>;
  readonly textures: ReadonlyMap<string, FxTextureSlot>;
  readonly ints: ReadonlyMap<string, number>;
}

/** What a curve changes on its node. */
export type FxCurveTarget =
  | { readonly kind: 'position' | 'scale' | 'rotation' | 'euler' }
  | { readonly kind: 'active' | 'visible' }
  | { readonly kind: 'float'; readonly name: string }
  | { readonly kind: 'color'; readonly name: string; readonly component: number }
  | { readonly kind: 'unsupported'; readonly what: string };

export interface FxClipCurve {
  readonly path: string;
  readonly type: string;
  readonly attribute: string;
  readonly classID: number;
  /** Identity of the animated property: (path, type, attribute). */
  readonly key: string;
  readonly target: FxCurveTarget;
  readonly keys: KeyCurve;
}

export interface FxClip {
  readonly name: string;
  readonly length: number;
  /** Unity wrap mode: 0 default, 1 once, 2 loop, 4 ping-pong, 8 clamp forever. */
  readonly wrap: number;
  readonly curves: readonly FxClipCurve[];
}

export interface FxController {
  readonly name: string;
  readonly layers: readonly FxLayer[];
}

export interface FxLayer {
  readonly name: string;
  readonly defaultState: number;
  readonly states: readonly FxAnimatorState[];
}

export interface FxAnimatorState {
  readonly name: string;
  readonly fullPath: string;
  readonly clip: number | null;
  readonly speed: number;
  readonly loop: boolean;
  readonly cycleOffset: number;
  readonly writeDefaults: boolean;
  readonly transitions: readonly FxTransition[];
}

export interface FxTransition {
  /** Target state; an index outside the layer is never taken. */
  readonly to: number;
  readonly exitTime: number;
  readonly hasExitTime: boolean;
  readonly offset: number;
  readonly duration: number;
  readonly fixedDuration: boolean;
  readonly conditionCount: number;
}

export interface FxTimeline {
  readonly name: string;
  readonly duration: number;
  readonly tracks: readonly FxTrack[];
}

export interface FxTrack {
  readonly type: string;
  readonly name: string;
  readonly muted: boolean;
  readonly target: number | null;
  readonly clips: readonly FxTimelineClip[];
}

export interface FxTimelineClip {
  readonly name: string;
  readonly start: number;
  readonly duration: number;
  readonly clipIn: number;
  readonly timeScale: number;
  /** 1: hold the last pose after the end. */
  readonly postExtrapolation: number;
  /** Animation clip (animation tracks). */
  readonly clip: number | null;
  /** Node switched by activation and control clips. */
  readonly target: number | null;
  readonly active: boolean;
  /** 0: deactivate the target after the end. */
  readonly postPlayback: number;
  readonly updateParticle: boolean;
}

/**
 * A state-machine parameter: a number, boolean, string, null, list of numbers, `{node}`, `{var}`,
 * `{raw, type}` or another object the action interprets (a colour, a curve).
 */
export type FxValue = unknown;

export interface FxAction {
  readonly type: string;
  readonly enabled: boolean;
  readonly params: Readonly<Record<string, FxValue>>;
}

export interface FxFsmState {
  readonly name: string;
  readonly transitions: ReadonlyMap<string, string>;
  readonly actions: readonly FxAction[];
}

export interface FxFsm {
  readonly events: readonly string[];
  readonly globalTransitions: ReadonlyMap<string, string>;
  readonly states: readonly FxFsmState[];
  readonly variables: Readonly<Record<string, FxValue>>;
}
