// The deck tracker reaches down to the game's bottom at most; its list of cards scrolls inside.
import type { GameRect } from '../../ui/app/game-window';

/** Logical pixels kept between the tracker's bottom and the game's. */
export const GAME_BOTTOM_GAP = 8;
/** The least height, wherever the window was dragged: the header, a few rows and the counts. */
export const TRACKER_MIN_HEIGHT = 200;

/**
 * The tracker's height limit in CSS pixels before the zoom: from the window's top (logical pixels) down
 * to the bottom of `game` (physical pixels; `factor` is the monitor's scale) less the gap.
 */
export function trackerMaxHeight(game: GameRect, factor: number, windowTop: number, zoom: number): number {
  const gameBottom = (game.y + game.height) / factor;
  return Math.max(TRACKER_MIN_HEIGHT, gameBottom - windowTop - GAME_BOTTOM_GAP) / zoom;
}
