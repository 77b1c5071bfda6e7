// This document's copy of the Battlegrounds history: loaded once from the settings store, saved whole,
// and kept in step with the other documents through their "bg-history-changed" notices.
import { ref, shallowRef, type Ref, type ShallowRef } from 'vue';
import { emit, listen, windowLabel } from '../../../bridge';
import { t } from '../../../i18n';
import { errorNote } from '../../../service/error-note';
import { storeRead, storeWrite } from '../../../settings/store';
import {
  HISTORY_EVENT,
  HISTORY_KEY,
  emptyHistory,
  isHistoryDocument,
  type HistoryDocument,
  type HistoryNotice,
} from './history-doc';

export interface HistoryStore {
  /** The history in use in this document. */
  store: ShallowRef<HistoryDocument>;
  /** The last failure of reading, receiving or saving; "" when all went well. */
  error: Ref<string>;
  /** Settles when the first load has finished (it never fails). */
  loaded: Promise<void>;
  /** Takes `next` at once, writes it and tells the other documents. */
  save(next: HistoryDocument): Promise<void>;
}

let shared: HistoryStore | null = null;

function createHistoryStore(): HistoryStore {
  const store = shallowRef<HistoryDocument>(emptyHistory());
  const error = ref('');
  // A document taken or received before the load ended is newer than the stored one.
  let superseded = false;

  listen<unknown>(HISTORY_EVENT, (payload, sender) => {
    if (sender === windowLabel()) return;
    const notice = payload as Partial<HistoryNotice> | null;
    if (typeof notice !== 'object' || notice === null || !isHistoryDocument(notice.store)) {
      error.value = t('errors.historyShape');
      return;
    }
    superseded = true;
    store.value = notice.store;
  });

  const loaded = (async () => {
    const read = await storeRead(HISTORY_KEY, isHistoryDocument);
    if (read.error) error.value = errorNote('errors.historyRead', new Error(read.error));
    if (read.value && !superseded) store.value = read.value;
  })();

  async function save(next: HistoryDocument): Promise<void> {
    superseded = true;
    store.value = next;
    try {
      await storeWrite(HISTORY_KEY, next);
      error.value = '';
      await emit(HISTORY_EVENT, { from: windowLabel(), store: next } satisfies HistoryNotice);
    } catch (failure) {
      error.value = errorNote('errors.historySave', failure);
    }
  }

  return { store, error, loaded, save };
}

/** This document's history store, made and loaded on first use. */
export function bgHistory(): HistoryStore {
  shared ??= createHistoryStore();
  return shared;
}
