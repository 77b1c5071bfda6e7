// The effect canvas's resolution, as a share of its size on screen in device pixels. It starts full and
// steps down while most measured frames of a window take longer than a slow frame's time: on a software
// GL every pixel of the strip's effects is shaded by the CPU, and a coarser canvas (which the page scales
// up) costs a fraction of it. It never steps back up, so that it does not swing between two.
// Every third frame is measured to the end of its GL work (the drawing call alone returns before a GL
// that works on its own threads is done); waiting for that once in a while costs a real GPU next to
// nothing.

/**
 * The steps, finest first. Under Mesa's software GL a three-quarter canvas cost the strip nearly what a
 * full one does (it bins the canvas in 64-pixel tiles, and the strip stays three of them high), so there
 * is no step between.
 */
export const RESOLUTIONS: readonly number[] = [1, 0.5];
/** One frame in this many is measured. */
export const PROBE_EVERY = 3;
/** Measured frames judged together. */
export const RESOLUTION_WINDOW = 8;
/** A measured frame that takes longer than this (ms) counts as slow. */
export const SLOW_FRAME_MS = 8;

export class EffectResolution {
  private step = 0;
  private drawn = 0;
  private frames = 0;
  private slow = 0;
  private fixed: number | null = null;

  get scale(): number {
    return this.fixed ?? RESOLUTIONS[this.step]!;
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
    if (ms > SLOW_FRAME_MS) this.slow += 1;
    if (this.frames < RESOLUTION_WINDOW) return;
    if (this.slow * 2 > this.frames && this.step < RESOLUTIONS.length - 1) this.step += 1;
    this.frames = 0;
    this.slow = 0;
  }

  /** Holds the scale at `scale` (null: adapts again, from where it was). */
  fix(scale: number | null): void {
    this.fixed = scale;
  }
}
