// The game window as every document sees it: asked every 500 ms through `game_window`, never two asks at
// once. `game` is its rectangle while it is shown (null when the game has no window or it is minimised),
// `running` whether it has a window at all. One watch per document, started by its first user.
import { shallowRef, ref, type Ref, type ShallowRef } from 'vue';
import { call } from '../bridge/commands';
import { errorNote } from '../service/error-note';
import { timeoutPoll } from './timeout-poll';

export const GAME_POLL_MS = 500;

/** The game window's client area on the screen in physical pixels, and whether the game has the focus. */
export interface GameRect {
  x: number;
  y: number;
  width: number;
  height: number;
  focused: boolean;
}

export interface GameWindowWatch {
  /** A new object on every poll that sees the game shown; null while it is absent or minimised. */
  game: ShallowRef<GameRect | null>;
  running: Ref<boolean>;
  /** The message of the last failed ask; "" once an ask succeeds again. */
  error: Ref<string>;
  stop(): void;
}

const isInteger = (value: unknown): value is number => Number.isInteger(value);

/** The shown rectangle in an answer of `game_window`; null for no window, a minimised one or a bad shape. */
export function gameRectOf(answer: unknown): GameRect | null {
  if (typeof answer !== 'object' || answer === null) return null;
  const { x, y, width, height, focused, minimized } = answer as Record<string, unknown>;
  if (minimized === true) return null;
  if (!isInteger(x) || !isInteger(y) || !isInteger(width) || !isInteger(height)) return null;
  if (width <= 0 || height <= 0) return null;
  return { x, y, width, height, focused: focused === true };
}

export function createGameWindowWatch(
  ask: () => Promise<unknown> = () => call('game_window'),
  intervalMs = GAME_POLL_MS,
): GameWindowWatch {
  const game = shallowRef<GameRect | null>(null);
  const running = ref(false);
  const error = ref('');
  const poll = timeoutPoll(async (current) => {
    let answer: unknown;
    try {
      answer = await ask();
    } catch (failure) {
      // The overlays stay hidden while the game's window cannot be asked about.
      if (!current()) return;
      game.value = null;
      error.value = errorNote('errors.restartApp', failure);
      return;
    }
    if (!current()) return;
    error.value = '';
    running.value = answer !== null;
    game.value = gameRectOf(answer);
  }, intervalMs);
  poll.start();
  return { game, running, error, stop: poll.stop };
}

let shared: GameWindowWatch | null = null;

/** This document's game-window watch. */
export function gameWindow(): GameWindowWatch {
  shared ??= createGameWindowWatch();
  return shared;
}
