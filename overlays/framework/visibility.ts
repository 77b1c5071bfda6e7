// When an overlay may show anything: only over a shown game that has the focus (the game's or one of
// ours), and only while the screen's own conditions hold. Losing the focus, minimising or closing the
// game empties every overlay on the next poll of the game window.
import { computed, type ComputedRef, type Ref } from 'vue';
import type { GameRect } from '../../ui/app/game-window';

/** A shown, focused game. */
export function overGame(game: GameRect | null): game is GameRect {
  return game !== null && game.focused;
}

/** True while the game is shown and focused and every one of `conditions` holds. */
export function useVisible(
  game: Ref<GameRect | null>,
  ...conditions: (() => boolean)[]
): ComputedRef<boolean> {
  return computed(() => overGame(game.value) && conditions.every((holds) => holds()));
}
