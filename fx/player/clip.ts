// Applies animation clips to node state, and puts animated properties back (Animator write-defaults).
import { curveAt } from '../curve';
import { quatFromEulerDeg } from '../math';
import type { FxClipCurve, FxNode } from '../pack/types';
import { reportOnce } from '../report';
import { colorOverride, type NodeState } from './node-state';

/** Sets what `curve` animates on `state` to the curve's value at `time`. */
export function applyCurve(state: NodeState, curve: FxClipCurve, time: number): void {
  const keys = curve.keys;
  const target = curve.target;
  switch (target.kind) {
    case 'position':
    case 'scale': {
      const out = target.kind === 'position' ? state.pos : state.scale;
      for (let c = 0; c < 3; c += 1) out[c] = curveAt(keys, time, c);
      return;
    }
    case 'rotation':
      for (let c = 0; c < 4; c += 1) state.rot[c] = curveAt(keys, time, c);
      return;
    case 'euler':
      quatFromEulerDeg(state.rot, curveAt(keys, time, 0), curveAt(keys, time, 1), curveAt(keys, time, 2));
      return;
    case 'active':
      state.active = curveAt(keys, time) > 0.5;
      return;
    case 'visible':
      state.visible = curveAt(keys, time) > 0.5;
      return;
    case 'float':
      state.props.floats.set(target.name, curveAt(keys, time));
      return;
    case 'color':
      colorOverride(state.props, target.name)[target.component] = curveAt(keys, time);
      return;
    case 'unsupported':
      reportOnce(`curve:${target.what}`, `${target.what} не поддерживается`);
  }
}

/** Returns what `curve` animates on `state` to the pack's value (material overrides: unset). */
export function resetCurve(state: NodeState, node: FxNode, curve: FxClipCurve): void {
  const target = curve.target;
  switch (target.kind) {
    case 'position':
      state.pos.set(node.pos);
      return;
    case 'scale':
      state.scale.set(node.scale);
      return;
    case 'rotation':
    case 'euler':
      state.rot.set(node.rot);
      return;
    case 'active':
      state.active = node.active;
      return;
    case 'visible':
      state.visible = node.rendererEnabled;
      return;
    case 'float':
      if (state.props.floats.has(target.name)) state.props.floats.set(target.name, Number.NaN);
      return;
    case 'color': {
      const color = state.props.colors.get(target.name);
      if (color) color[target.component] = Number.NaN;
      return;
    }
    case 'unsupported':
  }
}
