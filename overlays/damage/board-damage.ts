// The damage each board of a constructed game can deal, sent by the board window (which owns the game
// state and the cover watch) to the two small mark windows.
import { computed, onScopeDispose, shallowRef, watch, type Ref } from 'vue';
import type { GameRect } from '../../ui/app/game-window';
import { appLog, errorMessage } from '../../ui/app/program-log';
import { emit, listen } from '../../ui/bridge';
import type { BoardDamage } from '../../ui/game/deck/deck-damage';
import type { DeckState } from '../../ui/game/deck/deck-state';
import { overGame } from '../framework/visibility';

export const BOARD_DAMAGE = 'board-damage';

export interface BoardDamagePayload {
  visible: boolean;
  me: BoardDamage | null;
  opponent: BoardDamage | null;
}

/** Shown over a focused, uncovered board of a constructed game past its mulligan. */
export function boardDamagePayload(
  deck: DeckState | null,
  game: GameRect | null,
  covered: boolean,
): BoardDamagePayload {
  if (!deck?.active) return { visible: false, me: null, opponent: null };
  return {
    visible: overGame(game) && !deck.mulligan && !covered,
    me: deck.me.boardDamage,
    opponent: deck.opponent.boardDamage,
  };
}

/** "∞ + 5", "∞" or "5". */
export function damageText(damage: BoardDamage): string {
  if (!damage.infinite) return String(damage.damage);
  return damage.damage === 0 ? '∞' : `∞ + ${damage.damage}`;
}

/** Sends the payload to every window whenever it changes. */
export function useBoardDamageSender(
  deck: Ref<DeckState | null>,
  game: Ref<GameRect | null>,
  covered: Ref<boolean>,
): void {
  const text = computed(() => JSON.stringify(boardDamagePayload(deck.value, game.value, covered.value)));
  let sent = '';
  watch(
    text,
    (now) => {
      if (now === sent) return;
      sent = now;
      emit(BOARD_DAMAGE, JSON.parse(now)).catch((error: unknown) =>
        appLog('error', `урон стола не отправлен: ${errorMessage(error)}`),
      );
    },
    { immediate: true },
  );
}

function isDamage(value: unknown): value is BoardDamage | null {
  if (value === null) return true;
  const damage = value as Partial<BoardDamage> | undefined;
  return typeof damage?.damage === 'number' && typeof damage.infinite === 'boolean';
}

/** The last payload's word on one side: whether to show, and its damage. */
export function useBoardDamage(side: 'me' | 'opponent') {
  const last = shallowRef<{ visible: boolean; damage: BoardDamage | null }>({ visible: false, damage: null });
  const stop = listen<Partial<BoardDamagePayload>>(BOARD_DAMAGE, (payload) => {
    const damage = payload?.[side];
    if (typeof payload?.visible !== 'boolean' || !isDamage(damage)) return;
    last.value = { visible: payload.visible, damage };
  });
  onScopeDispose(stop);
  return last;
}
