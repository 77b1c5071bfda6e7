import { describe, expect, it } from 'vitest';
import { useCollapsed } from './card-collapse';

function memoryStore(initial: Record<string, string> = {}) {
  const items = new Map(Object.entries(initial));
  return {
    items,
    getItem: (key: string) => items.get(key) ?? null,
    setItem: (key: string, value: string) => void items.set(key, value),
  };
}

describe('collapsed state of an overlay card', () => {
  it.each([
    ['1', true],
    ['0', false],
    [undefined, false],
    ['yes', false],
  ])('stored %s opens collapsed: %s', (stored, collapsed) => {
    const store = memoryStore(stored === undefined ? {} : { 'vantrel.lobby.collapsed': stored });
    expect(useCollapsed('vantrel.lobby.collapsed', store).value).toBe(collapsed);
  });

  it('writes "1"/"0" under its own key on every change', () => {
    const store = memoryStore({ 'vantrel.lobby.collapsed': '1' });
    const collapsed = useCollapsed('vantrel.history.collapsed', store);
    const written: (string | undefined)[] = [];
    for (const next of [true, false, true]) {
      collapsed.value = next;
      written.push(store.items.get('vantrel.history.collapsed'));
    }
    expect(written).toEqual(['1', '0', '1']);
    expect(store.items.get('vantrel.lobby.collapsed')).toBe('1');
  });

  it('a storage that refuses keeps the state in memory', () => {
    const refusing = {
      getItem: (): string | null => {
        throw new Error('нет доступа');
      },
      setItem: () => {
        throw new Error('нет места');
      },
    };
    const errors: unknown[] = [];
    const original = console.error;
    console.error = (...args: unknown[]) => void errors.push(args[0]);
    try {
      const collapsed = useCollapsed('vantrel.lobby.collapsed', refusing);
      expect(collapsed.value).toBe(false);
      collapsed.value = true;
      expect(collapsed.value).toBe(true);
    } finally {
      console.error = original;
    }
    expect(errors).toEqual(['Состояние карточки не прочиталось:', 'Состояние карточки не сохранилось:']);
  });
});
