// What the overlay screens share: the game-window watch, their placement and the visibility rule.
import { computed, type ComputedRef, type Ref } from 'vue';
import { gameWindow } from '../../ui/app/game-window';
import { scale } from '../../ui/settings/overlay-settings';
import { useAnchoredPlace } from './anchored-place';
import { markUnit } from './mark-unit';
import { useRelativePlace } from './relative-place';
import { useVisible } from './visibility';

/** A window placed against an edge of the game; answers whether it shows. */
export function useAnchoredScreen(label: string, ...conditions: (() => boolean)[]): ComputedRef<boolean> {
  const { game } = gameWindow();
  useAnchoredPlace(label, game);
  return useVisible(game, ...conditions);
}

export interface MarkScreen {
  visible: ComputedRef<boolean>;
  /** The place error the mark shows. */
  error: Ref<string>;
  /** One mark unit in CSS pixels. */
  unit: ComputedRef<number>;
}

/** A mark placed on the game's picture and sized by the scale of the setting `scaleId`. */
export function useMarkScreen(
  label: string,
  scaleId: string,
  conditions: (() => boolean)[],
  slot = 0,
): MarkScreen {
  const { game } = gameWindow();
  const { error } = useRelativePlace(label, game, { slot });
  return {
    visible: useVisible(game, ...conditions),
    error,
    unit: computed(() => markUnit(game.value, window.devicePixelRatio, scale(scaleId))),
  };
}
