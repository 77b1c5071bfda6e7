// Mark windows (turn, buffs, board damage) placed relative to the game: an offset in game heights from
// the top centre of the game window, so a mark stays on the same spot of the game's picture at any window
// size. A move the user makes by dragging the mark is remembered as its new offset.
import { getCurrentScope, onScopeDispose, ref, watch, type Ref } from 'vue';
import type { GameRect } from '../../ui/app/game-window';
import { followUserMoves } from '../../ui/app/user-moves';
import { onResized, setPosition, type PhysicalPosition } from '../../ui/bridge/window';
import { errorNote } from '../../ui/service/error-note';
import { debounce, isPosition, storeRead, storeWrite, type Position } from '../../ui/settings/store';
import { gameMoved } from './anchored-place';

/** Physical pixels on each axis within which a move is taken for the one this document made. */
export const OWN_MOVE_TOLERANCE = 2;

const FIXED_DEFAULTS: Readonly<Record<string, Position>> = {
  turn: { x: 0.475, y: 0.31 },
  'damage-me': { x: -0.196, y: 0.762 },
  'damage-opponent': { x: -0.196, y: 0.176 },
};

/** Buff windows fill two columns from the bottom row upwards: three rows down, then further rows up. */
export function buffDefault(slot: number): Position {
  const row = Math.floor(slot / 2);
  return {
    x: 0.285 + (slot % 2) * 0.115,
    y: row < 3 ? 0.771 + row * 0.036 : 0.771 - (row - 2) * 0.036,
  };
}

/** The default offset of a mark window; `slot` places a buff window. */
export function relativeDefault(label: string, slot = 0): Position {
  if (label.startsWith('buff-')) return buffDefault(slot);
  const fixed = FIXED_DEFAULTS[label];
  if (!fixed) throw new Error(`Окно ${label} не ставится по игре`);
  return fixed;
}

/** The store entry of a mark window's offset. */
export function relativeKey(label: string): string {
  if (label === 'turn') return 'vantrel.match-turn';
  if (label.startsWith('buff-')) return `vantrel.match-buff.${label.slice('buff-'.length)}`;
  if (label.startsWith('damage-')) return `vantrel.board-damage.${label.slice('damage-'.length)}`;
  throw new Error(`Окно ${label} не ставится по игре`);
}

export function relativePosition(offset: Position, game: GameRect): PhysicalPosition {
  return {
    x: Math.round(game.x + game.width / 2 + offset.x * game.height),
    y: Math.round(game.y + offset.y * game.height),
  };
}

export function relativeOffset(position: PhysicalPosition, game: GameRect): Position {
  return {
    x: (position.x - game.x - game.width / 2) / game.height,
    y: (position.y - game.y) / game.height,
  };
}

/** Whether `position` is, within the tolerance, where this document put the window last. */
export function isOwnMove(position: PhysicalPosition, placed: PhysicalPosition | null): boolean {
  return (
    placed !== null &&
    Math.abs(position.x - placed.x) <= OWN_MOVE_TOLERANCE &&
    Math.abs(position.y - placed.y) <= OWN_MOVE_TOLERANCE
  );
}

export interface RelativePlace {
  /** The failure to read or save the place, for the mark to show; "" when all went well. */
  error: Ref<string>;
  stop(): void;
}

/** The slot of a buff window, from its document's query ("?slot=2"); 0 when it has none. */
export function slotOf(search: string): number {
  const slot = Number(new URLSearchParams(search).get('slot'));
  return Number.isInteger(slot) && slot >= 0 ? slot : 0;
}

export function useRelativePlace(
  label: string,
  game: Ref<GameRect | null>,
  { slot = 0, target = document as EventTarget } = {},
): RelativePlace {
  const key = relativeKey(label);
  const error = ref('');
  let offset = relativeDefault(label, slot);
  let read = false;
  let placed: PhysicalPosition | null = null;

  const putBy = (rect: GameRect) => {
    const at = relativePosition(offset, rect);
    placed = at;
    setPosition(at.x, at.y).catch((failure: unknown) =>
      console.error(`${key}: окно не поставлено к игре:`, failure),
    );
  };

  void storeRead(key, isPosition)
    .then(
      (stored) => {
        if (stored.error) error.value = errorNote('errors.placeRead', new Error(stored.error));
        if (stored.value) offset = { x: stored.value.x, y: stored.value.y };
      },
      (failure: unknown) => void (error.value = errorNote('errors.placeRead', failure)),
    )
    .then(() => {
      read = true;
      if (game.value) putBy(game.value);
    });

  const stopWatching = watch(game, (now, before) => {
    if (read && now && gameMoved(before ?? null, now)) putBy(now);
  });

  // A move is the user's when it follows a press on the mark (its drag region) and the window is not,
  // within the tolerance, where this document put it: a fit racing a placement can report a stale place.
  const stopMoves = followUserMoves(
    target,
    (position) => {
      const rect = game.value;
      if (!read || !rect || isOwnMove(position, placed)) return;
      offset = relativeOffset(position, rect);
      placed = { x: position.x, y: position.y };
      const saved = offset;
      debounce(key, () => {
        storeWrite(key, saved).then(
          () => void (error.value = ''),
          (failure: unknown) => void (error.value = errorNote('errors.placeSave', failure)),
        );
      });
    },
    { drag: true },
  );
  // After a fit the window goes back to its place, should the fit have overtaken the last placement.
  const stopSizes = onResized(() => {
    if (read && game.value) putBy(game.value);
  });

  const stop = () => {
    stopWatching();
    stopMoves();
    stopSizes();
  };
  if (getCurrentScope()) onScopeDispose(stop);
  return { error, stop };
}
