import type { BgState, FinishedBgGame } from '../bg/bg-types';
import type { DeckState } from '../deck/deck-state';
import type { FinishedDeckGame } from '../deck/deck-finished';
import { MatchTracker } from '../match-tracker';
import { LineSplitter } from './line-splitter';
import type { LogSource } from './log-source';
import { SceneWatch } from './scene-watch';

/** What a feed is asked for when it is created. */
export interface FeedOptions {
  /** Start a newly found log at its last game instead of at byte 0 (the overlays). */
  fromLastGame?: boolean;
  /** Also publish the deck-game view. */
  deck?: boolean;
  onGameOver?: (game: FinishedBgGame, logPath: string) => void;
  onDeckGameOver?: (game: FinishedDeckGame, logPath: string) => void;
}

/** The values a feed publishes, as plain data. */
export interface FeedValues {
  state: BgState | null;
  deck: DeckState | null;
  logPath: string | null;
  logCapped: boolean;
}

/** The pause between the end of one cycle and the start of the next. */
export const CYCLE_PAUSE_MS = 500;

/**
 * The most text one read asks for. The answer arrives as JSON text that the document parses in one go:
 * 1 MB parses in a few milliseconds, 4 MB held the thread for over 20.
 */
export const READ_MAX = 1024 * 1024;
const TRUNCATED = 'Truncating log, which has reached the size limit';
/**
 * The longest the feed parses before it returns to the event loop, so a document's main thread stays
 * free for its views while a large log is caught up.
 */
export const PARSE_BUDGET_MS = 16;
/** Lines parsed between two looks at the clock. */
const LINES_PER_CHECK = 256;
/** Text cut into lines at once (splitting a whole read would hold the thread for tens of milliseconds). */
const SPLIT_PART = 64 * 1024;

function yieldToLoop(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 0));
}

/**
 * Follows the newest Power log and its LoadingScreen.log through a log source, one cycle at a time, into
 * a match tracker and a scene watch. A failed command aborts the cycle; the next one goes on from where
 * the last read ended.
 */
export class LogFollower {
  private logPath: string | null = null;
  private logCapped = false;
  private tracker = new MatchTracker();
  private scene = new SceneWatch();
  private powerOffset = 0;
  private sceneOffset = 0;
  private readonly powerLines = new LineSplitter();
  private readonly sceneLines = new LineSplitter();
  /** Something changed since the last successful cycle (a failed one may have changed things too). */
  private changed = false;
  /**
   * When the thread last went back to the event loop for the parse. A read may answer without a turn of
   * the loop (a source that has the text at hand), so the budget runs on from one read to the next.
   */
  private busySince = 0;

  constructor(
    private readonly source: LogSource,
    private readonly options: FeedOptions = {},
  ) {}

  /** One cycle; answers whether it changed anything (then `values()` has news). */
  async cycle(): Promise<boolean> {
    this.busySince = performance.now();
    await this.follow();
    const changed = this.changed;
    this.changed = false;
    return changed;
  }

  private async follow(): Promise<void> {
    const latest = await this.source.latestPowerLog();
    if (latest !== this.logPath) {
      this.logPath = latest;
      this.logCapped = false;
      this.tracker = new MatchTracker();
      this.scene = new SceneWatch();
      this.powerOffset = 0;
      this.sceneOffset = 0;
      this.powerLines.clear();
      this.sceneLines.clear();
      this.changed = true;
      if (latest !== null && this.options.fromLastGame) {
        const entry = await this.source.powerLogEntry(latest);
        this.powerOffset = entry.offset;
        if (entry.spectator !== null) this.tracker.feed(entry.spectator);
      }
    }
    const path = this.logPath;
    if (path === null) return;

    for (;;) {
      const chunk = await this.source.readLog(path, this.powerOffset, READ_MAX);
      if (chunk.reset) {
        this.tracker = new MatchTracker();
        this.powerLines.clear();
        this.changed = true;
      }
      this.powerOffset = chunk.offset;
      if (chunk.text === '') break;
      if (chunk.text.includes(TRUNCATED)) this.logCapped = true;
      await this.feedTracker(chunk.text);
      this.handOver(path);
      this.changed = true;
    }

    const wasInGameplay = this.scene.inGameplay;
    for (;;) {
      const chunk = await this.source.readLoadingScreen(path, this.sceneOffset, READ_MAX);
      if (chunk === null) break;
      if (chunk.reset) {
        this.scene = new SceneWatch();
        this.sceneLines.clear();
      }
      this.sceneOffset = chunk.offset;
      if (chunk.text === '') break;
      for (const line of this.sceneLines.push(chunk.text)) this.scene.feed(line);
    }
    const inGameplay = this.scene.inGameplay;
    if (inGameplay !== wasInGameplay) this.changed = true;
    if (wasInGameplay !== false && inGameplay === false) {
      this.tracker.bg.abandon();
      this.handOver(path);
    }
  }

  /** The published values as they stand. */
  values(): FeedValues {
    const path = this.logPath;
    const inGameplay = this.scene.inGameplay;
    let state: BgState | null = null;
    if (path !== null) {
      state = this.tracker.bg.state();
      if (inGameplay === false && state.active) state = { ...state, active: false };
    }
    const deck =
      this.options.deck && path !== null && inGameplay !== false && this.tracker.model.deckGame
        ? this.tracker.deck.deckState()
        : null;
    return { state, deck, logPath: path, logCapped: this.logCapped };
  }

  /** Feeds text to the tracker, returning to the event loop whenever the time budget is spent. */
  private async feedTracker(text: string): Promise<void> {
    const breathe = async () => {
      if (performance.now() - this.busySince <= PARSE_BUDGET_MS) return;
      await yieldToLoop();
      this.busySince = performance.now();
    };
    for (let at = 0; at < text.length; at += SPLIT_PART) {
      const lines = this.powerLines.push(text.slice(at, at + SPLIT_PART));
      for (let i = 0; i < lines.length; i++) {
        this.tracker.feed(lines[i]!);
        if (i % LINES_PER_CHECK === LINES_PER_CHECK - 1) await breathe();
      }
      await breathe();
    }
  }

  /** Hands the games finished so far to the callbacks. */
  private handOver(path: string): void {
    const { onGameOver, onDeckGameOver } = this.options;
    for (const game of this.tracker.bg.takeFinished()) onGameOver?.(game, path);
    for (const game of this.tracker.deck.takeFinishedDeckGames()) onDeckGameOver?.(game, path);
  }
}
