import { describe, expect, it } from 'vitest';
import type { GameRect } from '../../ui/app/game-window';
import { trackerMaxHeight } from './tracker-height';

// A 1024×640 game whose client area starts 220 logical pixels down; the tracker sits 96 below its top.
const game = (factor: number): GameRect => ({
  x: 448 * factor,
  y: 220 * factor,
  width: 1024 * factor,
  height: 640 * factor,
  focused: true,
});

describe('deck tracker height', () => {
  it.each([
    ['at its default place', 1, 316, 1, 860 - 316 - 8],
    ['with its setting zoomed', 1, 316, 1.25, (860 - 316 - 8) / 1.25],
    ['on a monitor scaled twice', 2, 316, 1, 860 - 316 - 8],
    ['dragged above the game', 1, 100, 1, 860 - 100 - 8],
    ['dragged near the game’s bottom: its least height', 1, 800, 1, 200],
    ['dragged near the bottom and zoomed out', 1, 800, 0.8, 250],
  ])('ends at the game’s bottom %s', (_, factor, top, zoom, expected) => {
    expect(trackerMaxHeight(game(factor), factor, top, zoom)).toBeCloseTo(expected, 6);
  });
});
