// A drawing area's set of live packs: loads what is wanted, drops what is not, and steps them together.
import type { FxPack } from '../pack/types';
import { FxInstance } from './instance';

export type FxPackLoader = (name: string) => Promise<FxPack>;

export interface FxSceneOptions {
  /** Seconds each new instance is played ahead so that it appears as it would that long after birth. */
  readonly prewarm?: number;
  /** Called with each instance that leaves the scene. */
  readonly onRemove?: (instance: FxInstance) => void;
  /** Scene clock in seconds (default: the document's high-resolution time). */
  readonly clock?: () => number;
  /** Non-repeatable random source handed to the instances. */
  readonly random?: () => number;
}

const PREWARM_STEP = 1 / 30;

export class FxScene {
  /** Live packs by name, in the order last asked for. */
  effects = new Map<string, FxInstance>();
  /** The pack names last asked for. */
  wanted: readonly string[] = [];
  readonly prewarm: number;
  private readonly onRemove: (instance: FxInstance) => void;
  private readonly clock: () => number;
  private readonly random: (() => number) | undefined;

  constructor(
    private readonly loader: FxPackLoader,
    options: FxSceneOptions = {},
  ) {
    this.prewarm = options.prewarm ?? 0;
    this.onRemove = options.onRemove ?? (() => {});
    this.clock = options.clock ?? (() => performance.now() / 1000);
    this.random = options.random;
  }

  /** Makes the scene hold exactly these packs; fails with the first load that failed. */
  async set(names: readonly string[]): Promise<void> {
    this.wanted = [...names];
    for (const [name, instance] of this.effects) {
      if (!names.includes(name)) {
        this.effects.delete(name);
        this.onRemove(instance);
      }
    }
    const missing = [...new Set(names)].filter((name) => !this.effects.has(name));
    const results = await Promise.allSettled(
      missing.map(async (name) => {
        const pack = await this.loader(name);
        if (this.wanted.includes(name) && !this.effects.has(name)) this.effects.set(name, this.create(pack));
      }),
    );
    this.reorder();
    const failure = results.find((r): r is PromiseRejectedResult => r.status === 'rejected');
    if (failure) throw failure.reason;
  }

  send(event: string): void {
    for (const instance of this.effects.values()) instance.send(event);
  }

  step(now: number): void {
    for (const instance of this.effects.values()) {
      instance.update(now);
      instance.particles.update(now);
    }
  }

  clear(): void {
    this.wanted = [];
    const removed = [...this.effects.values()];
    this.effects = new Map();
    for (const instance of removed) this.onRemove(instance);
  }

  // A new instance, played `prewarm` seconds ahead of the clock.
  private create(pack: FxPack): FxInstance {
    const now = this.clock();
    const birth = now - this.prewarm;
    const instance = new FxInstance(pack, { now: birth, random: this.random });
    instance.update(birth);
    const particles = instance.particles;
    instance.start();
    for (let k = 1; birth + k * PREWARM_STEP < now; k += 1) {
      const t = birth + k * PREWARM_STEP;
      instance.update(t);
      particles.update(t);
    }
    return instance;
  }

  private reorder(): void {
    const ordered = new Map<string, FxInstance>();
    for (const name of this.wanted) {
      const instance = this.effects.get(name);
      if (instance) ordered.set(name, instance);
    }
    this.effects = ordered;
  }
}
