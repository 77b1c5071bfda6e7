// Legacy Animation components: which clip plays, and where in it the node is now.
import { reportOnce } from '../report';
import type { FxInstance } from './instance';

const WRAP_LOOP = 2;
const WRAP_PING_PONG = 4;
const WRAP_CLAMP_FOREVER = 8;

export function playLegacy(inst: FxInstance, node: number, clipName: string | null, wrap: number): void {
  const animation = inst.pack.nodes[node]!.animation;
  if (!animation) {
    reportOnce(`legacy:none:${inst.pack.name}:${node}`, `у узла ${inst.pack.nodes[node]!.path} нет анимации`);
    return;
  }
  const clip =
    clipName === null
      ? (animation.default ?? animation.clips[0])
      : animation.clips.find((c) => inst.pack.clips[c]!.name === clipName);
  if (clip === undefined) return;
  inst.nodes[node]!.playing = { clip, wrap: wrap === 0 ? animation.wrap : wrap, start: inst.now };
}

/** Applies the node's playing clip at the current clock; a finished clip stops, keeping its last pose. */
export function sampleLegacy(inst: FxInstance, node: number): void {
  const state = inst.nodes[node]!;
  const playing = state.playing;
  if (!playing) return;
  const clip = inst.pack.clips[playing.clip]!;
  const mode = playing.wrap !== 0 ? playing.wrap : clip.wrap;
  const length = clip.length;
  const elapsed = inst.now - playing.start;
  const repeats = mode === WRAP_LOOP || mode === WRAP_PING_PONG;
  let time: number;
  let finished = false;
  if (length <= 0) {
    time = 0;
    finished = !repeats;
  } else if (mode === WRAP_LOOP) {
    time = ((elapsed % length) + length) % length;
  } else if (mode === WRAP_PING_PONG) {
    const t = ((elapsed % (2 * length)) + 2 * length) % (2 * length);
    time = t > length ? 2 * length - t : t;
  } else {
    time = Math.min(elapsed, length);
    finished = mode !== WRAP_CLAMP_FOREVER && elapsed >= length;
  }
  inst.applyClip(node, clip, time);
  if (finished) state.playing = null;
}
