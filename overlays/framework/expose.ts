// The overlay framework's state, reachable from the web inspector's console and WebDriver scripts.
import { gameWindow } from '../../ui/app/game-window';
import { attachTextInputFocus } from './text-input-focus';

export function exposeOverlayFramework(host: object = globalThis): void {
  Object.defineProperty(host, '__vantrelOverlay', {
    value: Object.freeze({
      /** The game rectangle this document sees, and whether the game runs. */
      game: () => ({ game: gameWindow().game.value, running: gameWindow().running.value }),
      attachTextInputFocus,
    }),
    configurable: false,
  });
}
