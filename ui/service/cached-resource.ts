// A document of the service that changes rarely and is needed at once: kept in local storage with its
// entity tag, shown from there at start, then revalidated with a conditional request on a timer.
import { shallowRef, ref, type Ref, type ShallowRef } from 'vue';
import { appLog, errorMessage } from '../app/program-log';
import { language, LANGUAGES, t, type LanguageCode } from '../i18n';
import { ApiError, conditionalGet } from './api';

export interface ResourceConfig<T> {
  /** The API path, query included; asked at every fetch (it follows the UI language). */
  path: () => string;
  /** The local-storage key for Russian; other languages add "." and their code. */
  key: string;
  /** The field of the stored object that holds the document. */
  field: string;
  refreshMs: number;
  timeoutMs: number;
  valid: (document: unknown) => document is T;
  /** The document's name in log lines, in the genitive ("статистики"). */
  name: string;
}

export const FIRST_RETRY_MS = 10_000;
export const LONGEST_RETRY_MS = 300_000;

/** The local-storage key of `config` for the language `code`. */
export function storageKey(config: { key: string }, code: LanguageCode): string {
  return code === 'ru' ? config.key : `${config.key}.${code}`;
}

function storage(): Storage | null {
  return (globalThis as { localStorage?: Storage }).localStorage ?? null;
}

export class CachedResource<T> {
  /** The document in use: the stored copy until the service sends a newer one. */
  readonly data: ShallowRef<T | null> = shallowRef(null);
  /** The failure to show; "" while a document is at hand, whatever the last fetch did. */
  readonly error: Ref<string> = ref('');
  /** Why the last fetch failed ("" after a good answer): with a document at hand it is still the one in use. */
  readonly lastFailure: Ref<string> = ref('');
  /** A fetch is running. */
  readonly busy: Ref<boolean> = ref(false);

  private etag: string | null = null;
  private started = false;
  private retryMs = FIRST_RETRY_MS;
  private timer: ReturnType<typeof setTimeout> | null = null;

  constructor(readonly config: ResourceConfig<T>) {}

  /** First use in this document: shows the stored copy and asks the service for a newer one. */
  start(): void {
    if (this.started) return;
    this.started = true;
    this.readStoredCopy();
    void this.fetch();
  }

  /** Asks the service now (only once started). */
  refresh(): Promise<void> {
    return this.started ? this.fetch() : Promise.resolve();
  }

  /** Stops the timer (the document is going away). */
  stop(): void {
    this.cancelTimer();
  }

  private readStoredCopy(): void {
    const local = storage();
    if (!local) return;
    const current = language();
    for (const { code } of LANGUAGES) {
      if (code !== current) local.removeItem(storageKey(this.config, code));
    }
    const key = storageKey(this.config, current);
    const text = local.getItem(key);
    if (text === null) return;
    try {
      const stored: unknown = JSON.parse(text);
      const document = (stored as Record<string, unknown> | null)?.[this.config.field];
      if (typeof stored !== 'object' || stored === null || !this.config.valid(document)) {
        throw new Error('нет полей');
      }
      this.data.value = document;
      const { etag } = stored as { etag?: unknown };
      this.etag = typeof etag === 'string' ? etag : null;
    } catch (error) {
      local.removeItem(key);
      void appLog(
        'warn',
        `Сохранённая копия ${this.config.name} повреждена (${errorMessage(error)}), загружаем заново`,
      );
    }
  }

  private async fetch(): Promise<void> {
    if (this.busy.value) return;
    this.busy.value = true;
    this.cancelTimer();
    const path = this.config.path();
    try {
      const answer = await conditionalGet<unknown>(path, this.etag, this.config.timeoutMs);
      if (answer !== null) {
        // Checked like the stored copy: a document of the wrong shape must not replace a good one.
        if (!this.config.valid(answer.data)) throw new Error('ответ сервера не той формы');
        this.keep(answer.data, answer.etag);
      }
      this.error.value = '';
      this.lastFailure.value = '';
      this.retryMs = FIRST_RETRY_MS;
      this.schedule(this.config.refreshMs);
    } catch (error) {
      const seconds = this.retryMs / 1000;
      void appLog('warn', `${path}: не загрузилось, повтор через ${seconds} с: ${errorMessage(error)}`);
      const shown = error instanceof ApiError && error.status === 0 ? error.message : t('errors.server');
      this.lastFailure.value = shown;
      this.error.value = this.data.value === null ? shown : '';
      this.schedule(this.retryMs);
      this.retryMs = Math.min(this.retryMs * 2, LONGEST_RETRY_MS);
    } finally {
      this.busy.value = false;
    }
  }

  private keep(document: T, etag: string | null): void {
    this.data.value = document;
    this.etag = etag;
    const key = storageKey(this.config, language());
    try {
      storage()?.setItem(key, JSON.stringify({ etag, [this.config.field]: document }));
    } catch (error) {
      // Local storage is full or gone: this document still uses the new copy, the next start fetches again.
      void appLog('warn', `Копия ${this.config.name} не сохранилась: ${errorMessage(error)}`);
    }
  }

  private schedule(ms: number): void {
    this.cancelTimer();
    this.timer = setTimeout(() => {
      this.timer = null;
      void this.fetch();
    }, ms);
  }

  private cancelTimer(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }
}
