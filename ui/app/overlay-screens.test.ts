import { describe, expect, it } from 'vitest';
import { overlayScreenFor, registerOverlayScreen } from './overlay-screens';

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
});
