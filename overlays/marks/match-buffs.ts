// The match's turn and buffs as the board window sends them to the turn and buff marks (`match-buffs`),
// and the buff windows it creates as new buff kinds appear.
import { getCurrentScope, onScopeDispose, shallowRef, watch, type Ref, type ShallowRef } from 'vue';
import type { GameRect } from '../../ui/app/game-window';
import { emit, listen } from '../../ui/bridge';
import { createOverlayWindow, windowExists } from '../../ui/bridge/window';
import type { BgState, Buff, BuffKind } from '../../ui/game/bg/bg-types';
import { isOn } from '../../ui/settings/overlay-settings';
import { overGame } from '../framework/visibility';

export const MATCH_BUFFS = 'match-buffs';
export const MATCH_BUFFS_REQUEST = 'match-buffs-request';

export interface MatchBuffs {
  visible: boolean;
  /** The user's turn, 0 when unknown. */
  turn: number;
  buffs: Buff[];
}

export function matchBuffs(state: BgState | null, game: GameRect | null, covered: boolean): MatchBuffs {
  const live =
    state !== null &&
    state.active &&
    !state.spectating &&
    (state.phase === 'recruit' || state.phase === 'combat');
  return {
    visible: live && overGame(game) && !covered,
    turn: state?.turn ?? 0,
    buffs: state?.buffs ?? [],
  };
}

/** The window label of a buff kind: "bloodGem" → "buff-blood-gem". */
export const buffLabel = (kind: BuffKind): string =>
  'buff-' + kind.replace(/[A-Z]/g, (letter) => '-' + letter.toLowerCase());

/**
 * The buff windows of this document's life: each kind gets the next slot when first seen, and a window
 * unless one with its label is already open. A failed creation leaves the kind without a window.
 */
export class BuffWindows {
  private readonly seen: BuffKind[] = [];

  constructor(
    private readonly exists: (label: string) => Promise<boolean> = windowExists,
    private readonly create: typeof createOverlayWindow = createOverlayWindow,
  ) {}

  async open(kinds: readonly BuffKind[]): Promise<void> {
    for (const kind of kinds) {
      if (this.seen.includes(kind)) continue;
      const slot = this.seen.length;
      this.seen.push(kind);
      const label = buffLabel(kind);
      try {
        if (await this.exists(label)) continue;
        await this.create({ label, query: `slot=${slot}`, title: 'Vantrel — баф', width: 160, height: 48 });
      } catch (error) {
        console.error('Не удалось создать окно бафа ' + kind, error);
      }
    }
  }
}

/** In the board window: sends the payload whenever it changes and on request, and opens the buff windows. */
export function useMatchBuffsBroadcast(
  state: Ref<BgState | null>,
  game: Ref<GameRect | null>,
  covered: Ref<boolean>,
  windows: BuffWindows = new BuffWindows(),
): void {
  let last: MatchBuffs | null = null;
  let lastText = '';
  const send = (payload: MatchBuffs) =>
    emit(MATCH_BUFFS, payload).catch((error: unknown) => console.error('match-buffs не отправлены', error));
  const stopWatch = watch(
    () => matchBuffs(state.value, game.value, covered.value),
    (payload) => {
      if (isOn('turn') && isOn('turn.buffs')) void windows.open(payload.buffs.map((buff) => buff.kind));
      const text = JSON.stringify(payload);
      if (text === lastText) return;
      lastText = text;
      last = payload;
      void send(payload);
    },
    { immediate: true },
  );
  const stopListen = listen(MATCH_BUFFS_REQUEST, () => {
    if (last) void send(last);
  });
  if (getCurrentScope())
    onScopeDispose(() => {
      stopWatch();
      stopListen();
    });
}

/** In a turn or buff window: the last payload of the board window, asked for as soon as this listens. */
export function useMatchBuffs(): ShallowRef<MatchBuffs | null> {
  const payload = shallowRef<MatchBuffs | null>(null);
  const stop = listen<MatchBuffs>(MATCH_BUFFS, (next) => void (payload.value = next));
  emit(MATCH_BUFFS_REQUEST, null).catch((error: unknown) => console.error('match-buffs не запрошены', error));
  if (getCurrentScope()) onScopeDispose(stop);
  return payload;
}
