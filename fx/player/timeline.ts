// Timeline directors: animation and activation tracks played on the node that owns the director.
import type { FxTimeline } from '../pack/types';
import { reportOnce } from '../report';
import type { FxInstance } from './instance';

const WRAP_HOLD = 0;
const WRAP_LOOP = 1;
const HOLD_AFTER_END = 1;
const DEACTIVATE_AFTER_END = 0;

export class FxDirector {
  live = false;
  start = 0;

  constructor(
    readonly inst: FxInstance,
    readonly node: number,
    readonly timeline: FxTimeline,
    readonly wrap: number,
  ) {}

  update(now: number): void {
    if (!this.inst.activeInHierarchy(this.node)) {
      this.live = false;
      return;
    }
    if (!this.live) {
      this.live = true;
      this.start = now;
    }
    const duration = this.timeline.duration;
    let t = now - this.start;
    if (this.wrap === WRAP_LOOP) t = duration > 0 ? t % duration : 0;
    else if (this.wrap === WRAP_HOLD) t = Math.min(t, duration);
    else if (t > duration) return;
    this.evaluate(t);
  }

  private evaluate(t: number): void {
    const { inst } = this;
    for (const track of this.timeline.tracks) {
      if (track.muted) continue;
      for (const clip of track.clips) {
        const begin = clip.start;
        const end = clip.start + clip.duration;
        if (track.type === 'AnimationTrack') {
          if (clip.clip === null || track.target === null || t < begin) continue;
          if (t >= end && clip.postExtrapolation !== HOLD_AFTER_END) continue;
          const animation = inst.pack.clips[clip.clip]!;
          const time = Math.min((t - begin) * clip.timeScale + clip.clipIn, animation.length);
          inst.applyClip(track.target, animation, time);
        } else if (clip.target !== null) {
          if (clip.updateParticle)
            reportOnce('timeline:particles', 'управление частицами из Timeline не связано');
          if (!clip.active) continue;
          if (t >= begin && t < end) inst.setActive(clip.target, true);
          else if (t >= end && clip.postPlayback === DEACTIVATE_AFTER_END) inst.setActive(clip.target, false);
        } else {
          reportOnce(`timeline:${track.type}`, `дорожка Timeline ${track.type} не поддерживается`);
        }
      }
    }
  }
}
