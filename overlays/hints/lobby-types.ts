// The lobby's minion types as the game's memory shows them. The panel asks the lobby snapshot every 10 s
// during a live match until it carries the types, and forgets them when the match is no longer live.
import { computed, getCurrentScope, onScopeDispose, shallowRef, watch, type ComputedRef } from 'vue';
import { appLog, errorMessage } from '../../ui/app/program-log';
import { timeoutPoll } from '../../ui/app/timeout-poll';
import * as memory from '../../ui/service/memory-gate';
import { typesOfRaces } from './comp-lists';

export const LOBBY_RETRY_MS = 10_000;

/** The part of a lobby snapshot read here. */
export type LobbyRead = () => Promise<{ races?: unknown } | null>;

const raceNumbers = (value: unknown): number[] =>
  Array.isArray(value) ? value.filter((race): race is number => Number.isInteger(race)) : [];

/**
 * The types while `enabled` (a live match with memory reading on): the snapshot's numbers through
 * `table` (the pack's), empty until both are known.
 */
export function useMemoryLobbyTypes(
  enabled: () => boolean,
  table: () => Record<string, string>,
  read: LobbyRead = memory.lobby as LobbyRead,
  intervalMs = LOBBY_RETRY_MS,
): ComputedRef<string[]> {
  const races = shallowRef<number[]>([]);
  let failing = false;
  const poll = timeoutPoll(async (current) => {
    try {
      const snapshot = await read();
      if (!current()) return;
      failing = false;
      const seen = raceNumbers(snapshot?.races);
      if (seen.length > 0) {
        races.value = seen;
        poll.stop();
      }
    } catch (error) {
      if (!current() || failing) return;
      failing = true;
      await appLog('warn', `типы лобби не прочитались: ${errorMessage(error)}`);
    }
  }, intervalMs);

  watch(
    enabled,
    (on) => {
      poll.stop();
      races.value = [];
      if (on) poll.start();
    },
    { immediate: true },
  );
  if (getCurrentScope()) onScopeDispose(poll.stop);

  return computed(() => {
    const known = table();
    return Object.keys(known).length === 0 ? [] : typesOfRaces(races.value, known);
  });
}
