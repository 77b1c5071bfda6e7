// The collapsed state of an overlay card, kept in local storage ("1" collapsed, "0" open) so the card
// opens the way the user left it.
import { ref, watch, type Ref } from 'vue';

type KeyStore = Pick<Storage, 'getItem' | 'setItem'>;

function localStore(): KeyStore | null {
  return (globalThis as { localStorage?: Storage }).localStorage ?? null;
}

/** Reads the state of `key` and writes it back on every change; an unusable storage keeps it in memory. */
export function useCollapsed(key: string, store: KeyStore | null = localStore()): Ref<boolean> {
  let stored: string | null = null;
  try {
    stored = store?.getItem(key) ?? null;
  } catch (error) {
    console.error('Состояние карточки не прочиталось:', key, error);
  }
  const collapsed = ref(stored === '1');
  watch(
    collapsed,
    (now) => {
      try {
        store?.setItem(key, now ? '1' : '0');
      } catch (error) {
        console.error('Состояние карточки не сохранилось:', key, error);
      }
    },
    { flush: 'sync' },
  );
  return collapsed;
}
