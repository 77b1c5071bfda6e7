import { computed, ref, shallowRef, type ComputedRef, type Ref, type ShallowRef } from 'vue';
import type { BgState } from '../bg/bg-types';
import type { DeckState } from '../deck/deck-state';
import { CYCLE_PAUSE_MS, LogFollower, type FeedOptions, type FeedValues } from './log-follower';

export { CYCLE_PAUSE_MS } from './log-follower';
import type { LogSource } from './log-source';

/** The published values of a feed, reactive; the derived ones follow the others. */
export class FeedView {
  readonly state: ShallowRef<BgState | null> = shallowRef(null);
  readonly deck: ShallowRef<DeckState | null> = shallowRef(null);
  readonly logPath: Ref<string | null> = ref(null);
  readonly error = ref('');
  readonly logCapped = ref(false);
  readonly inMatch: ComputedRef<boolean> = computed(() => {
    const state = this.state.value;
    return state !== null && state.active && !state.spectating && state.phase !== 'over';
  });
  readonly inDeckMatch: ComputedRef<boolean> = computed(() => this.deck.value?.active === true);
  readonly hero: ComputedRef<string | null> = computed(() =>
    this.inMatch.value && this.state.value!.phase !== 'hero-select' ? this.state.value!.hero : null,
  );
  readonly lobby: ComputedRef<string[]> = computed(() =>
    this.inMatch.value ? this.state.value!.lobbyTribes : [],
  );

  publish(values: FeedValues): void {
    this.state.value = values.state;
    this.deck.value = values.deck;
    this.logPath.value = values.logPath;
    this.logCapped.value = values.logCapped;
  }
}

/**
 * Follows the game's logs in this document: a cycle every 500 ms after the last one ended, never two at
 * once. `errorText` turns a failed cycle into the message shown (and logs it).
 */
export class PowerLogFeed extends FeedView {
  private readonly follower: LogFollower;
  private stopped = false;
  private timer: ReturnType<typeof setTimeout> | null = null;
  /** The cycle under way, if any. */
  private running: Promise<void> | null = null;

  constructor(source: LogSource, errorText: (error: unknown) => string, options: FeedOptions = {}) {
    super();
    this.follower = new LogFollower(source, options);
    this.errorText = errorText;
    this.running = this.loop();
  }

  private readonly errorText: (error: unknown) => string;

  /** Stops after the cycle under way; answers when that has ended. */
  async stop(): Promise<void> {
    this.stopped = true;
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    await this.running;
  }

  private async loop(): Promise<void> {
    try {
      if (await this.follower.cycle()) this.publish(this.follower.values());
      this.error.value = '';
    } catch (error) {
      this.error.value = this.errorText(error);
    }
    this.running = null;
    if (!this.stopped)
      this.timer = setTimeout(() => {
        this.running = this.loop();
      }, CYCLE_PAUSE_MS);
  }
}
