// Reading and writing the documents' small data: the back end's settings store for what must survive and
// be shared, local storage for caches and flags. Stored documents are checked on every read.
import { appLog, errorMessage } from '../app/program-log';
import { call } from '../bridge/commands';

/** Whether a decoded value has the shape a key holds. */
export type Validity<T> = (value: unknown) => value is T;

export interface StoredRead<T> {
  /** The valid value, or null when there is none (nothing stored, or not readable). */
  value: T | null;
  /** Why a stored value could not be used; "" when nothing went wrong. */
  error: string;
  /** A value was stored but failed to decode or its test (as opposed to a failed read). */
  damaged?: boolean;
}

const WRONG_SHAPE = 'не та форма';

type Decoded<T> = { ok: true; value: T } | { ok: false; message: string };

function decode<T>(text: string, test: Validity<T>): Decoded<T> {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch (error) {
    return { ok: false, message: errorMessage(error) };
  }
  return test(value) ? { ok: true, value } : { ok: false, message: WRONG_SHAPE };
}

function localStore(): Storage | null {
  return (globalThis as { localStorage?: Storage }).localStorage ?? null;
}

/** Reads a local-storage key; an entry that does not decode or fails the test is removed. */
export function localRead<T>(key: string, test: Validity<T>): StoredRead<T> {
  const storage = localStore();
  const text = storage?.getItem(key) ?? null;
  if (text === null) return { value: null, error: '' };
  const decoded = decode(text, test);
  if (decoded.ok) return { value: decoded.value, error: '' };
  storage!.removeItem(key);
  return { value: null, error: `Запись ${key} повреждена (${decoded.message}), удалена`, damaged: true };
}

/** Writes `value` as the store entry `name`. */
export async function storeWrite(name: string, value: unknown): Promise<void> {
  await call('store_write', { name, json: JSON.stringify(value) });
}

/**
 * Reads the store entry `name`. An entry that fails the test is reported and left as it is. When the store
 * has nothing, a valid copy an older version kept in local storage moves into the store.
 */
export async function storeRead<T>(name: string, test: Validity<T>): Promise<StoredRead<T>> {
  let text: string | null;
  try {
    text = await call('store_read', { name });
  } catch (error) {
    return { value: null, error: errorMessage(error) };
  }
  if (text !== null) {
    const decoded = decode(text, test);
    if (decoded.ok) return { value: decoded.value, error: '' };
    return { value: null, error: `Запись ${name} повреждена (${decoded.message})`, damaged: true };
  }
  const old = localRead(name, test);
  if (old.value === null) return old;
  try {
    await storeWrite(name, old.value);
    localStore()?.removeItem(name);
  } catch (error) {
    // The copy stays in local storage and moves at the next read; this one still uses it.
    void appLog('warn', `Запись ${name} не перенесена в хранилище настроек: ${errorMessage(error)}`);
  }
  return old;
}

export const DEBOUNCE_MS = 300;
const pending = new Map<string, ReturnType<typeof setTimeout>>();

/** Runs `action` DEBOUNCE_MS after the last call for `key`. */
export function debounce(key: string, action: () => void): void {
  const timer = pending.get(key);
  if (timer !== undefined) clearTimeout(timer);
  pending.set(
    key,
    setTimeout(() => {
      pending.delete(key);
      action();
    }, DEBOUNCE_MS),
  );
}

export interface Position {
  x: number;
  y: number;
}

/** An object whose `x` and `y` are finite numbers. */
export function isPosition(value: unknown): value is Position {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return false;
  const { x, y } = value as { x?: unknown; y?: unknown };
  return typeof x === 'number' && Number.isFinite(x) && typeof y === 'number' && Number.isFinite(y);
}
