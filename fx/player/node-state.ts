// The live state of one node of a playing pack.
import type { FxNode } from '../pack/types';

export interface MaterialOverrides {
  /** Float properties; NaN is not overridden. */
  readonly floats: Map<string, number>;
  /** Four-number properties; a NaN component is not overridden. */
  readonly colors: Map<string, Float64Array>;
}

export interface LegacyPlayback {
  readonly clip: number;
  /** The wrap mode asked for; 0 takes the clip's own. */
  readonly wrap: number;
  readonly start: number;
}

export interface NodeState {
  active: boolean;
  visible: boolean;
  readonly pos: Float64Array;
  readonly rot: Float64Array;
  readonly scale: Float64Array;
  readonly props: MaterialOverrides;
  playing: LegacyPlayback | null;
}

export function initialNodeState(node: FxNode): NodeState {
  return {
    active: node.active,
    visible: node.rendererEnabled,
    pos: Float64Array.from(node.pos),
    rot: Float64Array.from(node.rot),
    scale: Float64Array.from(node.scale),
    props: { floats: new Map(), colors: new Map() },
    playing: null,
  };
}

/** The colour override `name`, created unset (all NaN) on first use. */
export function colorOverride(props: MaterialOverrides, name: string): Float64Array {
  let color = props.colors.get(name);
  if (!color) {
    color = new Float64Array(4).fill(Number.NaN);
    props.colors.set(name, color);
  }
  return color;
}
