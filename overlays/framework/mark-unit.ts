// Small marks keep their size relative to the game's picture: one mark unit is a thousandth of the game
// window's height in CSS pixels, times the scale of the mark's setting.
import type { GameRect } from '../../ui/app/game-window';

export function markUnit(game: GameRect | null, devicePixelRatio: number, scale: number): number {
  if (!game || devicePixelRatio <= 0) return 0;
  return (game.height / devicePixelRatio / 1000) * scale;
}
