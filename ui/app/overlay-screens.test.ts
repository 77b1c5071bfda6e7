import { describe, expect, it } from 'vitest';
import { hasOverlayScreen, overlayScreenFor, registerOverlayScreen } from './overlay-screens';

describe('overlay screens', () => {
  it('finds a screen by exact label before a label prefix', () => {
    const lobby = async () => ({ default: {} });
    const buffs = async () => ({ default: {} });
    const elemental = async () => ({ default: {} });
    registerOverlayScreen('lobby', lobby);
    registerOverlayScreen('buff-*', buffs);
    registerOverlayScreen('buff-elemental*', elemental);
    registerOverlayScreen('buff-tavern', lobby);
    expect(overlayScreenFor('lobby')).toBe(lobby);
    expect(overlayScreenFor('buff-beetle')).toBe(buffs);
    expect(overlayScreenFor('buff-elemental-tavern')).toBe(elemental);
    expect(overlayScreenFor('buff-tavern')).toBe(lobby);
    expect(overlayScreenFor('history')).toBeUndefined();
  });

  it('only the overlay windows and the run-time buff windows have a screen', () => {
    const labels = ['overlay', 'board', 'damage-opponent', 'buff-beetle', 'buff-', 'main', 'notes', 'Lobby'];
    expect(labels.map(hasOverlayScreen)).toEqual([true, true, true, true, false, false, false, false]);
    registerOverlayScreen('notes', async () => ({ default: {} }));
    registerOverlayScreen('*', async () => ({ default: {} }));
    expect([overlayScreenFor('notes'), overlayScreenFor('main'), overlayScreenFor('buff-')]).toEqual([
      undefined,
      undefined,
      undefined,
    ]);
  });
});
