// The update banner's state: the check at start and every hour, the install at start, the install on
// request with the download's progress and speed, and after the restart whether the update took.
import { ref, shallowRef, type Ref } from 'vue';
import { listen, programVersion, restartProgram } from '../bridge';
import { call, type UpdateOffer } from '../bridge/commands';
import { appLog, errorMessage } from '../app/program-log';
import { install as currentInstall, language, type MessageKey } from '../i18n';

export type { UpdateOffer } from '../bridge/commands';

export interface DownloadProgress {
  done: number;
  /** 0 when the server did not say. */
  total: number;
  /** Bytes per second; 0 until measured. */
  speed: number;
  installing: boolean;
}

export interface InstallResult {
  version: string;
  current: string;
  ok: boolean;
}

/** A download event of the back end, for the update with the handle `rid`. */
export type DownloadEvent =
  | { rid: number; event: 'Started'; contentLength: number | null }
  | { rid: number; event: 'Progress'; chunkLength: number };

/** What the banner needs from the program; tests give their own. */
export interface UpdateServices {
  check(query: { intl: boolean; lang: string | null }): Promise<UpdateOffer | null>;
  release(rid: number): Promise<void>;
  download(rid: number, onEvent: (event: DownloadEvent) => void): Promise<void>;
  install(rid: number): Promise<void>;
  restart(): Promise<void>;
  version(): Promise<string>;
  storage: Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;
  now(): number;
  wait(ms: number): Promise<void>;
  /** Runs `job` every `ms`; answers the stop. */
  every(ms: number, job: () => void): () => void;
  log(level: string, text: string): void;
}

export const MARKER_KEY = 'vantrel.update.pending';
export const CHECK_EVERY_MS = 60 * 60 * 1000;
const SPEED_SAMPLE_MS = 500;
const INSTALLING_SHOWN_MS = 700;

export interface UpdateBanner {
  update: Ref<UpdateOffer | null>;
  download: Ref<DownloadProgress | null>;
  /** The catalogue key of the failure shown, or null. */
  error: Ref<MessageKey | null>;
  updated: Ref<InstallResult | null>;
  /** The first use of a run: the last install's result, a check, the install at start, the hourly check. */
  start(): Promise<void>;
  check(): Promise<void>;
  install(): Promise<void>;
  stop(): void;
}

export function createUpdateBanner(services: UpdateServices): UpdateBanner {
  const update = shallowRef<UpdateOffer | null>(null);
  const download = ref<DownloadProgress | null>(null);
  const error = ref<MessageKey | null>(null);
  const updated = ref<InstallResult | null>(null);
  let stopTimer: (() => void) | null = null;

  async function replaceOffer(next: UpdateOffer | null): Promise<void> {
    const previous = update.value;
    if (previous && previous.rid !== next?.rid) {
      try {
        await services.release(previous.rid);
      } catch {
        // the handle goes with the window anyway
      }
    }
    update.value = next;
  }

  async function ask(): Promise<UpdateOffer | null> {
    const intl = currentInstall() === 'intl';
    return services.check({ intl, lang: intl ? language() : null });
  }

  async function check(): Promise<void> {
    if (download.value) return;
    try {
      const offer = await ask();
      await replaceOffer(offer);
      error.value = null;
    } catch (failure) {
      services.log('warn', `Проверка обновления не прошла: ${errorMessage(failure)}`);
    }
  }

  async function install(): Promise<void> {
    if (!update.value || download.value) return;
    const progress: DownloadProgress = { done: 0, total: 0, speed: 0, installing: false };
    download.value = progress;
    const shown = () => (download.value = { ...progress });
    try {
      await replaceOffer(await ask());
      const offer = update.value as UpdateOffer | null;
      if (!offer) {
        download.value = null;
        return;
      }
      let sampleAt = services.now();
      let sampleDone = 0;
      await services.download(offer.rid, (event) => {
        if (event.event === 'Started') {
          progress.total = event.contentLength ?? 0;
        } else {
          progress.done += event.chunkLength;
          const now = services.now();
          if (now - sampleAt >= SPEED_SAMPLE_MS) {
            progress.speed = ((progress.done - sampleDone) * 1000) / (now - sampleAt);
            sampleAt = now;
            sampleDone = progress.done;
          }
        }
        shown();
      });
      progress.installing = true;
      shown();
      services.storage.setItem(MARKER_KEY, offer.version);
      await services.wait(INSTALLING_SHOWN_MS);
      await services.install(offer.rid);
      await services.restart();
    } catch (failure) {
      services.storage.removeItem(MARKER_KEY);
      download.value = null;
      services.log('error', `Обновление не установилось: ${errorMessage(failure)}`);
      error.value = 'errors.updateFailed';
    }
  }

  async function start(): Promise<void> {
    let mayInstall = true;
    const marker = services.storage.getItem(MARKER_KEY);
    if (marker !== null) {
      services.storage.removeItem(MARKER_KEY);
      try {
        const current = await services.version();
        updated.value = { version: marker, current, ok: marker === current };
        mayInstall = updated.value.ok;
        services.log(
          'info',
          updated.value.ok
            ? `Обновление до ${marker} установилось`
            : `Обновление до ${marker} не установилось — стоит ${current}`,
        );
      } catch (failure) {
        mayInstall = false;
        services.log('warn', `Версия программы не узнать: ${errorMessage(failure)}`);
      }
    }
    await check();
    if (update.value && mayInstall) await install();
    stopTimer ??= services.every(CHECK_EVERY_MS, () => void check());
  }

  return {
    update,
    download,
    error,
    updated,
    start,
    check,
    install,
    stop: () => {
      stopTimer?.();
      stopTimer = null;
    },
  };
}

/** The percentage downloaded, or null while the total is unknown. */
export function percentOf(progress: DownloadProgress): number | null {
  if (progress.total <= 0) return null;
  return Math.min(100, Math.round((progress.done / progress.total) * 100));
}

/**
 * The release notes to show in the UI language `lang`: the body when it is in that language, or in
 * English for a user of another language than Russian; notes without a language mark are Russian.
 */
export function shownNotes(offer: UpdateOffer, lang: string): string | null {
  if (!offer.body) return null;
  const notesLang = typeof offer.rawJson.notesLang === 'string' ? offer.rawJson.notesLang : 'ru';
  if (notesLang === lang || (lang !== 'ru' && notesLang === 'en')) return offer.body;
  return null;
}

/** The program's own services: the updater's commands and events, the restart, local storage. */
export function programUpdateServices(): UpdateServices {
  return {
    check: (query) => call('update_check', { intl: query.intl, lang: query.lang }),
    release: async (rid) => void (await call('update_release', { rid })),
    download: async (rid, onEvent) => {
      const stop = listen<DownloadEvent>('update-download', (event) => {
        if (event.rid === rid) onEvent(event);
      });
      try {
        await call('update_download', { rid });
      } finally {
        stop();
      }
    },
    install: async (rid) => void (await call('update_install', { rid })),
    restart: restartProgram,
    version: programVersion,
    storage: window.localStorage,
    now: () => performance.now(),
    wait: (ms) => new Promise((done) => setTimeout(done, ms)),
    every: (ms, job) => {
      const timer = setInterval(job, ms);
      return () => clearInterval(timer);
    },
    log: (level, text) => void appLog(level, text),
  };
}

let banner: UpdateBanner | null = null;

/** The banner of this run, created and started at its first use. */
export function useUpdateBanner(): UpdateBanner {
  if (!banner) {
    banner = createUpdateBanner(programUpdateServices());
    void banner.start();
  }
  return banner;
}
