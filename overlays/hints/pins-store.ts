// The pins of this document: read once from local storage, written back on every change, and read again
// when another document changes them.
import { readonly, ref } from 'vue';
import { errorNote } from '../../ui/service/error-note';
import { parsePins, PINS_KEY, type Pins } from './pins';

const pins = ref<Pins>(parsePins(null).pins);
const error = ref('');
let started = false;
let listening = false;

const storage = (): Storage | null => (globalThis as { localStorage?: Storage }).localStorage ?? null;

function load(text: string | null): void {
  const read = parsePins(text);
  pins.value = read.pins;
  error.value = read.damaged ? errorNote('errors.pinsRead', new Error(`не JSON-объект: ${text}`)) : '';
}

function start(): void {
  if (started) return;
  started = true;
  load(storage()?.getItem(PINS_KEY) ?? null);
  if (listening) return;
  listening = true;
  globalThis.addEventListener?.('storage', (event: StorageEvent) => {
    if (event.key === PINS_KEY) load(event.newValue);
  });
}

/** The shared pins, the damaged-pins error ("" when none), and `edit` which stores a change at once. */
export function usePins() {
  start();
  return {
    pins: readonly(pins),
    error: readonly(error),
    edit(change: (current: Pins) => Pins): void {
      pins.value = change(pins.value);
      error.value = '';
      storage()?.setItem(PINS_KEY, JSON.stringify(pins.value));
    },
  };
}

/** Forgets the loaded pins so the next `usePins` reads storage again (tests). */
export function resetPinsForTests(): void {
  started = false;
  pins.value = parsePins(null).pins;
  error.value = '';
}
