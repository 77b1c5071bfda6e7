// What the main window's views show of the work it runs for the whole program: the feed of the game's
// logs, the game window watch, the log settings, and the reporters' and history recorder's errors.
import type { InjectionKey, Ref } from 'vue';
import type { GameWindowWatch } from '../app/game-window';
import type { FeedView } from '../game/feed/power-log-feed';

export interface MainServices {
  /** The main feed, read from byte 0 of the newest log (state, error, logCapped). */
  feed: FeedView;
  game: GameWindowWatch;
  /** The game must be restarted for new log settings to apply. */
  logRestartNeeded: Ref<boolean>;
  /** The log settings' error, or null. */
  logSettingsError: Ref<string | null>;
  matchError: Ref<string>;
  profileError: Ref<string>;
  rankError: Ref<string>;
  historyError: Ref<string>;
}

/** Provided by the main window's root; the views read it, tests provide their own. */
export const MAIN_SERVICES: InjectionKey<MainServices> = Symbol('main-services');
