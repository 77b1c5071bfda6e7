// Windows placed against an edge of the game window (hints, lobby, history, combat): an offset in logical
// pixels from the anchor edge, remembered per window under "vantrel.window.<label>.game1" once the user
// drags the window somewhere else. The window follows the game whenever it moves or changes size.
import { getCurrentScope, onScopeDispose, watch, type Ref } from 'vue';
import type { GameRect } from '../../ui/app/game-window';
import { errorMessage } from '../../ui/app/program-log';
import { followUserMoves } from '../../ui/app/user-moves';
import {
  onResized,
  outerSize,
  scaleFactor,
  setPosition,
  type PhysicalPosition,
} from '../../ui/bridge/window';
import { debounce, isPosition, storeRead, storeWrite, type Position } from '../../ui/settings/store';

export type Anchor = 'left' | 'right' | 'centre';

export interface AnchoredWindow {
  anchor: Anchor;
  /** Logical pixels from the anchor edge (x) and from the game's top (y). */
  offset: Position;
}

export const ANCHORED_WINDOWS: Readonly<Record<string, AnchoredWindow>> = {
  overlay: { anchor: 'right', offset: { x: 16, y: 96 } },
  lobby: { anchor: 'left', offset: { x: 16, y: 96 } },
  history: { anchor: 'left', offset: { x: 16, y: 552 } },
  combat: { anchor: 'centre', offset: { x: -180, y: 8 } },
};

export const anchoredKey = (label: string) => `vantrel.window.${label}.game1`;

/** The window's top-left corner for `offset`, in physical pixels; `scale` is the monitor's scale factor. */
export function anchoredPosition(
  anchor: Anchor,
  offset: Position,
  game: GameRect,
  scale: number,
  width: number,
): PhysicalPosition {
  const x =
    anchor === 'right'
      ? game.x + game.width - offset.x * scale - width
      : anchor === 'left'
        ? game.x + offset.x * scale
        : game.x + game.width / 2 + offset.x * scale;
  return { x: Math.round(x), y: Math.round(game.y + offset.y * scale) };
}

/** The offset that puts the window of outer width `width` at `position`: the inverse of anchoredPosition. */
export function anchoredOffset(
  anchor: Anchor,
  position: PhysicalPosition,
  game: GameRect,
  scale: number,
  width: number,
): Position {
  const x =
    anchor === 'right'
      ? game.x + game.width - position.x - width
      : anchor === 'left'
        ? position.x - game.x
        : position.x - game.x - game.width / 2;
  return { x: x / scale, y: (position.y - game.y) / scale };
}

/** Whether the game window moved or changed size between two polls. */
export function gameMoved(before: GameRect | null, now: GameRect | null): boolean {
  if (now === null) return false;
  return (
    before === null ||
    before.x !== now.x ||
    before.y !== now.y ||
    before.width !== now.width ||
    before.height !== now.height
  );
}

/** Keeps the window at its place against the game and remembers where the user drags it; answers the stop. */
export function useAnchoredPlace(
  label: string,
  game: Ref<GameRect | null>,
  target: EventTarget = document,
): () => void {
  const place = ANCHORED_WINDOWS[label];
  if (!place) throw new Error(`Окно ${label} не ставится к краю игры`);
  const key = anchoredKey(label);
  const say = (words: string, error: unknown) => console.error(`${key}: ${words}: ${errorMessage(error)}`);
  let offset = place.offset;
  let read = false;

  const putBy = async (rect: GameRect) => {
    try {
      const [scale, size] = await Promise.all([scaleFactor(), outerSize()]);
      const at = anchoredPosition(place.anchor, offset, rect, scale, size.width);
      await setPosition(at.x, at.y);
    } catch (error) {
      say('окно не поставлено к игре', error);
    }
  };

  const reading = storeRead(key, isPosition).then(
    (stored) => {
      if (stored.error) say('место окна не прочиталось', stored.error);
      if (stored.value) offset = { x: stored.value.x, y: stored.value.y };
    },
    (error: unknown) => say('место окна не прочиталось', error),
  );
  void reading.then(() => {
    read = true;
    if (game.value) void putBy(game.value);
  });

  const stopWatching = watch(game, (now, before) => {
    if (read && now && gameMoved(before ?? null, now)) void putBy(now);
  });
  // A fit that raced a placement leaves the window where a window of its old width belonged: placing it
  // again after each resize keeps it at its offset (for the left and centre anchors this changes nothing).
  const stopSizes = onResized(() => {
    if (read && game.value) void putBy(game.value);
  });

  const remember = async (position: PhysicalPosition) => {
    const rect = game.value;
    if (!rect) return;
    try {
      const [scale, size] = await Promise.all([scaleFactor(), outerSize()]);
      offset = anchoredOffset(place.anchor, position, rect, scale, size.width);
    } catch (error) {
      say('место окна не запомнено', error);
      return;
    }
    const saved = offset;
    debounce(key, () => {
      storeWrite(key, saved).catch((error: unknown) => say('место окна не сохранено', error));
    });
  };
  const stopMoves = followUserMoves(target, (position) => void remember(position), { drag: true });

  const stop = () => {
    stopWatching();
    stopSizes();
    stopMoves();
  };
  if (getCurrentScope()) onScopeDispose(stop);
  return stop;
}
