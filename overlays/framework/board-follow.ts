// The board window lies exactly over the game window: on every poll of the game window it is put over the
// game's rectangle when that moved or changed size, or when someone else moved or resized the board. While
// the game has the focus, the overlays are lifted above it on every poll, since the game may have put
// itself on top meanwhile.
import { getCurrentScope, onScopeDispose, watch, type Ref } from 'vue';
import type { GameRect } from '../../ui/app/game-window';
import { call } from '../../ui/bridge/commands';
import {
  onMoved,
  onResized,
  setPosition,
  setSize,
  type PhysicalPosition,
  type PhysicalSize,
} from '../../ui/bridge/window';
import { gameMoved } from './anchored-place';

export function useBoardFollow(game: Ref<GameRect | null>): () => void {
  let placed: GameRect | null = null;
  let disturbed = false;

  const put = async (rect: GameRect) => {
    placed = rect;
    disturbed = false;
    try {
      await setPosition(rect.x, rect.y);
      await setSize(rect.width, rect.height);
    } catch (error) {
      console.error('Окно рамок не легло на игру:', error);
    }
  };

  const stopWatching = watch(game, (now, before) => {
    if (!now) return;
    if (now.focused) {
      call('raise_overlays').catch((error: unknown) => console.error('Оверлеи не подняты над игрой:', error));
    }
    if (gameMoved(before ?? null, now) || disturbed || placed === null) void put(now);
  });

  const stopMoves = onMoved((position: PhysicalPosition) => {
    if (placed && (position.x !== placed.x || position.y !== placed.y)) disturbed = true;
  });
  const stopSizes = onResized((size: PhysicalSize) => {
    if (placed && (size.width !== placed.width || size.height !== placed.height)) disturbed = true;
  });

  const stop = () => {
    stopWatching();
    stopMoves();
    stopSizes();
  };
  if (getCurrentScope()) onScopeDispose(stop);
  return stop;
}
