// How finely and how often the strip's effects are drawn. It starts at the canvas's full resolution and
// 30 frames a second, and steps down while most measured frames of a window are slow: on a software GL
// every pixel of the strip's effects is shaded by the CPU that the game needs too, so first a coarser
// canvas (which the page scales up) and then fewer frames a second. It never steps back up, so that it
// does not swing between two steps.
// Every third frame is measured to the end of its GL work (the drawing call alone returns before a GL
// that works on its own threads is done); waiting for that once in a while costs a real GPU next to
// nothing.

export interface EffectStep {
  /** The canvas's resolution, as a share of its size on screen in device pixels. */
  scale: number;
  /** Frames drawn a second. */
  fps: number;
}

/**
 * The steps, finest first. Under Mesa's software GL a three-quarter canvas cost the strip nearly what a
 * full one does (it bins the canvas in 64-pixel tiles, and the strip stays three of them high), so the
 * canvas goes from full to half at once; below half the effects' edges break up, so from there on only
 * the frame rate drops.
 */
export const EFFECT_STEPS: readonly EffectStep[] = [
  { scale: 1, fps: 30 },
  { scale: 0.5, fps: 30 },
  { scale: 0.5, fps: 20 },
  { scale: 0.5, fps: 15 },
];
/** One frame in this many is measured. */
export const PROBE_EVERY = 3;
/** Measured frames judged together. */
export const RESOLUTION_WINDOW = 8;
/**
 * A measured frame is slow when frames like it, at the step's rate, would take more than this share of
 * each second (2.7 ms at 30 frames a second). The measure holds only the GL's work on the canvas: on a
 * software GL the web view's compositing of each frame and the GL's other threads cost the game about as
 * much again, twice over.
 */
export const SLOW_SHARE = 0.08;

export class EffectResolution {
  private step = 0;
  private drawn = 0;
  private frames = 0;
  private slow = 0;
  private fixed: EffectStep | null = null;

  get current(): EffectStep {
    return this.fixed ?? EFFECT_STEPS[this.step]!;
  }

  get scale(): number {
    return this.current.scale;
  }

  get fps(): number {
    return this.current.fps;
  }

  /** Whether the frame about to be drawn is to be measured to the end of its GL work. */
  probe(): boolean {
    if (this.fixed !== null) return false;
    this.drawn += 1;
    return this.drawn % PROBE_EVERY === 0;
  }

  /** Notes how long a measured frame took. */
  record(ms: number): void {
    if (this.fixed !== null) return;
    this.frames += 1;
    if (ms * this.fps > SLOW_SHARE * 1000) this.slow += 1;
    if (this.frames < RESOLUTION_WINDOW) return;
    if (this.slow * 2 > this.frames && this.step < EFFECT_STEPS.length - 1) this.step += 1;
    this.frames = 0;
    this.slow = 0;
  }

  /** Holds the step at `step` (null: adapts again, from where it was). */
  fix(step: EffectStep | null): void {
    this.fixed = step;
  }
}
