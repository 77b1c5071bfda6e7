// Sends the user's profile (account ids, BattleTag, ratings, ranks) after every Battlegrounds game and
// the collection once per run, both read from the game's memory while the game is shown and a user is
// signed in.
import { computed, ref, shallowRef, watch, type Ref, type ShallowRef } from 'vue';
import { appLog } from '../app/program-log';
import type { GameRect } from '../app/game-window';
import type { MessageKey } from '../i18n';
import { account, forget, user } from '../service/account';
import { ApiError, worthRetrying, type Account } from '../service/api';
import { reportCollection, reportProfile } from '../service/endpoints';
import { errorNote } from '../service/error-note';
import * as memory from '../service/memory-gate';
import type { RanksSnapshot } from './ranks-snapshot';

export const PROFILE_RETRY_MS = 15_000;
export const MAX_PROFILE_RETRY_MS = 300_000;

export interface ProfileReporter {
  /** A Battlegrounds game ended: the ratings changed, send the profile again. */
  afterMatch(): void;
  error: Ref<string>;
  /** The ranks could not be read; "" once they were. */
  rankError: Ref<string>;
  /** The ranks of the last successful reading. */
  ranks: ShallowRef<RanksSnapshot | null>;
  stop(): void;
}

/** A failed memory read, with the key of its message. */
class ReadFailure extends Error {
  constructor(
    readonly key: MessageKey,
    readonly failure: unknown,
  ) {
    super('read failed');
  }
}

async function readOrFail<T>(key: MessageKey, read: () => Promise<T>): Promise<T> {
  try {
    return await read();
  } catch (failure) {
    throw new ReadFailure(key, failure);
  }
}

const text = (value: unknown): string | null => (typeof value === 'string' && value !== '' ? value : null);
const integer = (value: unknown): number | null => (Number.isInteger(value) ? (value as number) : null);

/** The body of `reportProfile`; the parts the game did not give are left out. */
function profileBody(who: Record<string, unknown>, rating: unknown, ranks: unknown[] | null) {
  const ratings = (typeof rating === 'object' && rating !== null ? rating : {}) as Record<string, unknown>;
  const battletag = text(who.battletag);
  const gameHi = text(who.gameHi);
  const solo = integer(ratings.solo);
  const duo = integer(ratings.duo);
  return {
    ...(ranks === null ? {} : { ranks }),
    ...(battletag === null ? {} : { battletag }),
    accountHi: who.bnetHi,
    accountLo: who.bnetLo,
    ...(gameHi === null ? {} : { gameAccountHi: gameHi }),
    ...(solo === null ? {} : { ratingSolo: solo }),
    ...(duo === null ? {} : { ratingDuo: duo }),
  };
}

export function createProfileReporter(game: Readonly<Ref<GameRect | null>>): ProfileReporter {
  const error = ref('');
  const rankError = ref('');
  const ranks = shallowRef<RanksSnapshot | null>(null);
  let profilePending = true;
  let collectionPending = true;
  let running = false;
  let stopped = false;
  let delay = PROFILE_RETRY_MS;
  let timer: ReturnType<typeof setTimeout> | null = null;

  function schedule(ms: number): void {
    if (stopped) return;
    timer = setTimeout(() => {
      timer = null;
      void run();
    }, ms);
  }

  /** Sends the profile when pending, then (once the profile went) the collection when pending. */
  async function sendPending(signedIn: Account): Promise<void> {
    if (profilePending) {
      const who = await readOrFail('errors.gameRead.account', memory.account);
      if (typeof who === 'object' && who !== null) {
        const rating = await readOrFail('errors.gameRead.rating', memory.rating);
        let read: unknown[] | null = null;
        try {
          const answer = await memory.ranks();
          if (answer !== null) {
            const mapped = memory.mapRanks(answer);
            ranks.value = { at: Date.now(), ranks: mapped };
            read = mapped;
          }
          rankError.value = '';
        } catch (failure) {
          rankError.value = errorNote('errors.hsRank', failure);
        }
        await reportProfile(signedIn, profileBody(who as Record<string, unknown>, rating, read));
        profilePending = false;
      }
    }
    if (!profilePending && collectionPending) {
      const cards = await readOrFail('errors.gameRead.collection', memory.collection);
      const decks = await readOrFail('errors.gameRead.decks', memory.decks);
      if (cards !== null && decks !== null) {
        await reportCollection(signedIn, { cards, decks });
        collectionPending = false;
      }
    }
  }

  async function run(): Promise<void> {
    if (running || stopped) return;
    if (!memory.memoryOpen() || game.value === null || !(profilePending || collectionPending)) return;
    running = true;
    let signedIn: Account | null = null;
    try {
      signedIn = await account();
      if (!signedIn) return;
      await sendPending(signedIn);
      error.value = '';
      delay = PROFILE_RETRY_MS;
      if (profilePending || collectionPending) schedule(PROFILE_RETRY_MS);
    } catch (failure) {
      if (failure instanceof ApiError && failure.status === 401) {
        if (signedIn) await forget(signedIn).catch(() => {});
      } else if (failure instanceof ReadFailure) {
        error.value = errorNote(failure.key, failure.failure);
        schedule(PROFILE_RETRY_MS);
      } else if (worthRetrying(failure)) {
        const status =
          failure instanceof ApiError && failure.status !== 0 ? String(failure.status) : 'нет ответа';
        const message = failure instanceof Error ? failure.message : String(failure);
        void appLog(
          'warn',
          `Рейтинг и коллекция не ушли в профиль (${status}: ${message}), повтор через ${delay / 1000} с`,
        );
        error.value = '';
        schedule(delay);
        delay = Math.min(delay * 2, MAX_PROFILE_RETRY_MS);
      } else {
        error.value = errorNote('errors.profileSave', failure);
      }
    } finally {
      running = false;
    }
  }

  /** Runs now unless a retry is already scheduled. */
  function trigger(): void {
    if (timer === null) void run();
  }

  const ready = computed(() => game.value !== null && user.value !== null);
  const stopWatch = watch(ready, (now) => {
    if (now) trigger();
  });
  trigger();

  return {
    afterMatch() {
      profilePending = true;
      trigger();
    },
    error,
    rankError,
    ranks,
    stop() {
      stopped = true;
      stopWatch();
      if (timer !== null) clearTimeout(timer);
      timer = null;
    },
  };
}
