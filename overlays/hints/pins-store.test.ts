// @vitest-environment happy-dom
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { installBridgeDouble } from '../../ui/bridge/double';
import { pinEdits, PINS_KEY } from './pins';
import { resetPinsForTests, usePins } from './pins-store';

describe('shared pins', () => {
  const logged: string[] = [];
  beforeEach(() => {
    logged.length = 0;
    installBridgeDouble('overlay', { app_log: (args) => void logged.push(String(args.text)) });
    localStorage.clear();
    resetPinsForTests();
  });

  it('stores each change at once and takes a change made in another document', () => {
    const { pins, edit } = usePins();
    edit((current) => pinEdits.toggleTribe(current, 'MURLOC'));
    expect(JSON.parse(localStorage.getItem(PINS_KEY)!)).toMatchObject({ tribes: ['MURLOC'] });

    const stored = JSON.stringify({ tribes: [], comp: 'c', cards: ['A'], excluded: [] });
    window.dispatchEvent(new StorageEvent('storage', { key: PINS_KEY, newValue: stored }));
    expect(pins.value).toEqual({ tribes: [], comp: 'c', cards: ['A'], excluded: [] });
  });

  it('starts damaged pins again with the error, which the next change clears', async () => {
    localStorage.setItem(PINS_KEY, '{oops');
    const { pins, error, edit } = usePins();
    expect(pins.value.cards).toEqual([]);
    expect(error.value).toBe('Закрепления не прочитались — начаты заново');
    await vi.waitFor(() => expect(logged.join()).toContain('не прочитались'));
    edit((current) => pinEdits.toggleCard(current, 'A'));
    expect(error.value).toBe('');
  });
});
