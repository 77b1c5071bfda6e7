// The lobby poll: reads the lobby from the game's memory every 10 s until every player is named with a
// hero and the minion types are known (or the count stops growing), and asks the service for the ratings
// each time more players are named. The hints panel runs it with ratings off for the minion types.
import { computed, ref, shallowRef, watch, type ComputedRef, type Ref, type ShallowRef } from 'vue';
import { errorNote } from '../../ui/service/error-note';
import { lobbyRatings } from '../../ui/service/endpoints';
import { lobby as readLobby } from '../../ui/service/memory-gate';
import type { StatisticsPack } from '../../ui/service/service-data';
import { lobbySnapshot, lobbyTypes, ratingsAnswer, type LobbyPlayer, type RatingsAnswer } from './lobby-rows';

export const RETRY_MS = 10_000;
export const EXPECTED_PLAYERS = 8;
export const POLLS_WITHOUT_GROWTH = 3;

export interface LobbyPollOptions {
  /** Ask the service for the ratings (the lobby window) or only follow the lobby (the hints panel). */
  ratings: boolean;
  /** Memory reading is on, the match is live and (with ratings) not against the computer. */
  enabled: () => boolean;
  duo: () => boolean;
  pack: Ref<StatisticsPack | null>;
}

export interface LobbyPoll {
  players: ShallowRef<LobbyPlayer[]>;
  types: ComputedRef<string[]>;
  answer: ShallowRef<RatingsAnswer | null>;
  error: Ref<string>;
  /** A poll is running. */
  busy: Ref<boolean>;
  refresh(): void;
  stop(): void;
}

export function useLobbyPoll(options: LobbyPollOptions): LobbyPoll {
  const players = shallowRef<LobbyPlayer[]>([]);
  const races = shallowRef<number[]>([]);
  const answer = shallowRef<RatingsAnswer | null>(null);
  const error = ref('');
  const busy = ref(false);
  const types = computed(() => lobbyTypes(races.value, options.pack.value?.races));
  const enabled = computed(options.enabled);
  let timer: ReturnType<typeof setTimeout> | null = null;
  let atLastFetch = 0;
  let withoutGrowth = 0;
  /** Changes whenever the poll is switched, so that a poll begun before is not kept. */
  let generation = 0;

  const cancel = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };
  const named = () => players.value.filter((player) => player.name !== '');

  function scheduleNext(): void {
    if (!enabled.value) return;
    const count = named().length;
    const more =
      count === 0 ||
      types.value.length === 0 ||
      (count < EXPECTED_PLAYERS && withoutGrowth < POLLS_WITHOUT_GROWTH) ||
      named().some((player) => player.hero === '');
    if (more) timer = setTimeout(() => void poll(), RETRY_MS);
  }

  async function poll(): Promise<void> {
    if (busy.value || !enabled.value) return;
    cancel();
    busy.value = true;
    const begun = generation;
    try {
      const snapshot = lobbySnapshot(await readLobby());
      if (begun !== generation) return;
      if (snapshot) {
        if (snapshot.races.length > 0) races.value = snapshot.races;
        players.value = snapshot.players;
      }
      const current = named();
      const gameHi = current.find((player) => player.gameHi !== '')?.gameHi ?? '';
      if (current.length > atLastFetch && (!options.ratings || gameHi !== '')) {
        if (options.ratings) {
          const names = current.map((player) => player.name);
          const fetched = ratingsAnswer(await lobbyRatings(gameHi, names, options.duo()));
          if (begun !== generation) return;
          answer.value = fetched;
        }
        atLastFetch = current.length;
        withoutGrowth = 0;
      } else if (current.length > 0) {
        withoutGrowth += 1;
      }
      error.value = '';
    } catch (failure) {
      if (begun === generation) error.value = errorNote('errors.lobbyRatings', failure);
    } finally {
      busy.value = false;
      if (begun === generation) scheduleNext();
    }
  }

  const stopWatch = watch(
    enabled,
    (on) => {
      generation += 1;
      cancel();
      atLastFetch = 0;
      withoutGrowth = 0;
      busy.value = false;
      if (on) {
        void poll();
      } else {
        players.value = [];
        races.value = [];
        answer.value = null;
      }
    },
    { immediate: true },
  );

  return {
    players,
    types,
    answer,
    error,
    busy,
    refresh() {
      atLastFetch = 0;
      withoutGrowth = 0;
      error.value = '';
      cancel();
      void poll();
    },
    stop() {
      stopWatch();
      generation += 1;
      cancel();
    },
  };
}
