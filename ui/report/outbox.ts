// The match reports not yet taken by the service. Kept in the settings store so that a crash, a restart
// or days offline lose none: a report is written there before it is sent and removed only after the
// service took it (or refused it for good).
import { ref, type Ref } from 'vue';
import { appLog, errorMessage } from '../app/program-log';
import { account, forget } from '../service/account';
import { ApiError, worthRetrying } from '../service/api';
import { reportAnonGame, reportAnonHsGame, reportGame, reportHsGame } from '../service/endpoints';
import { errorNote } from '../service/error-note';
import { storeRead, storeWrite } from '../settings/store';
import type { BgReport } from './bg-report';
import { anonymousHsReport, type HsReport } from './hs-report';
import { installId } from './install-id';

export const OUTBOX_KEY = 'vantrel.reports.outbox';
export const OUTBOX_LIMIT = 500;
export const FIRST_RETRY_MS = 10_000;
export const MAX_RETRY_MS = 300_000;

/** A queued report. Items read back from the store are only known to hold an object as `report`. */
export type OutboxItem =
  | { kind: 'bg'; report: BgReport | Record<string, unknown> }
  | { kind: 'hs'; report: HsReport | Record<string, unknown> };

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

export function isOutboxList(value: unknown): value is OutboxItem[] {
  return (
    Array.isArray(value) &&
    value.every(
      (item) => isObject(item) && (item.kind === 'bg' || item.kind === 'hs') && isObject(item.report),
    )
  );
}

/** Two items are the same game when their kind, hero and end time agree. */
function identity(item: OutboxItem): string {
  const report = item.report as Record<string, unknown>;
  return JSON.stringify([item.kind, report.hero, report.endedAt]);
}

/** Sends one report: with the account, else (or once the service rejected its token) anonymously. */
async function send(item: OutboxItem): Promise<void> {
  const signedIn = await account();
  if (signedIn) {
    try {
      await (item.kind === 'bg' ? reportGame : reportHsGame)(signedIn, item.report);
      return;
    } catch (failure) {
      if (!(failure instanceof ApiError && failure.status === 401)) throw failure;
      try {
        await forget(signedIn);
      } catch (error) {
        void appLog('warn', `Отклонённый токен не забыт: ${errorMessage(error)}`);
      }
    }
  }
  if (item.kind === 'bg') await reportAnonGame(item.report, installId());
  else await reportAnonHsGame(anonymousHsReport(item.report), installId());
}

/** A failure that says nothing about the report: the service was not reached or failed itself. */
const transient = (failure: unknown) =>
  failure instanceof ApiError && (failure.status === 0 || failure.status >= 500);

export interface Outbox {
  /** The queued items, oldest first. */
  readonly items: Readonly<Ref<readonly OutboxItem[]>>;
  /** The last failure shown to the user; "" when the last send went through. */
  readonly error: Ref<string>;
  /** Reads the queue from the store; answers the attempt under way when called again. */
  load(): Promise<void>;
  /** Queues `item` unless the same game is queued, writes the queue and sends. */
  add(item: OutboxItem): Promise<void>;
  /** Sends the queued items one at a time; returns at once while another flush runs. */
  flush(): Promise<void>;
  stop(): void;
}

export function createOutbox(error: Ref<string> = ref('')): Outbox {
  const items = ref<OutboxItem[]>([]) as Ref<OutboxItem[]>;
  let loaded = false;
  let loading: Promise<void> | null = null;
  let writes: Promise<void> = Promise.resolve();
  let flushing = false;
  let delay = FIRST_RETRY_MS;
  let timer: ReturnType<typeof setTimeout> | null = null;
  let stopped = false;

  function load(): Promise<void> {
    if (loaded) return Promise.resolve();
    loading ??= (async () => {
      try {
        const read = await storeRead(OUTBOX_KEY, isOutboxList);
        // A failed read leaves the queue unloaded: the file may hold reports and must not be overwritten.
        if (read.error !== '' && !read.damaged) return;
        if (read.damaged) error.value = errorNote('errors.outboxRead', new Error(read.error));
        const stored = read.value ?? [];
        const known = new Set(stored.map(identity));
        items.value = [...stored, ...items.value.filter((item) => !known.has(identity(item)))];
        loaded = true;
      } finally {
        loading = null;
      }
    })();
    return loading;
  }

  function persist(): Promise<void> {
    writes = writes.then(async () => {
      if (!loaded) await load();
      if (!loaded) {
        void appLog('warn', `Очередь матчей не записана: файл не прочитался, в памяти ${items.value.length}`);
        return;
      }
      try {
        await storeWrite(OUTBOX_KEY, items.value);
      } catch (failure) {
        error.value = errorNote('errors.outboxWrite', failure);
      }
    });
    return writes;
  }

  async function add(item: OutboxItem): Promise<void> {
    await loading;
    const key = identity(item);
    if (items.value.some((queued) => identity(queued) === key)) return;
    const queue = [...items.value, item];
    const dropped = queue.length - OUTBOX_LIMIT;
    if (dropped > 0) {
      queue.splice(0, dropped);
      void appLog('warn', `Неотправленных матчей больше ${OUTBOX_LIMIT} — самые старые ${dropped} убраны`);
    }
    items.value = queue;
    await persist();
    void flush();
  }

  async function flush(): Promise<void> {
    if (flushing || stopped) return;
    flushing = true;
    if (timer !== null) clearTimeout(timer);
    timer = null;
    try {
      while (items.value.length > 0 && !stopped) {
        const item = items.value[0]!;
        try {
          await send(item);
          error.value = '';
        } catch (failure) {
          if (worthRetrying(failure)) {
            if (!transient(failure)) error.value = errorNote('errors.gameRetry', failure);
            void appLog(
              'warn',
              `Неотправленных матчей ${items.value.length}, повтор через ${delay / 1000} с`,
            );
            if (!stopped) {
              timer = setTimeout(() => {
                timer = null;
                void flush();
              }, delay);
            }
            delay = Math.min(delay * 2, MAX_RETRY_MS);
            return;
          }
          error.value = errorNote('errors.gameSave', failure);
        }
        // The item may have been dropped meanwhile by an overfull queue.
        items.value = items.value.filter((queued) => queued !== item);
        delay = FIRST_RETRY_MS;
        await persist();
      }
    } finally {
      flushing = false;
    }
  }

  return {
    items,
    error,
    load,
    add,
    flush,
    stop() {
      stopped = true;
      if (timer !== null) clearTimeout(timer);
      timer = null;
    },
  };
}
