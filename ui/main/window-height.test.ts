// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { freshDocument } from '../service/testing';
import { fittedHeight, type WindowMetrics } from './window-height';

afterEach(() => vi.unstubAllGlobals());

// A 1080-px screen with a 40-px panel at the bottom; a framed window (outer 30 px taller than inner).
const base: WindowMetrics = {
  content: 500,
  availTop: 0,
  availHeight: 1040,
  top: 100,
  outerHeight: 630,
  innerHeight: 600,
};

describe('the main window height', () => {
  it.each([
    ['content that fits is taken whole', {}, 500],
    ['a fractional content height is rounded up', { content: 500.2 }, 501],
    // room = 1040 - 100 - (30 + 48) = 862
    ['content taller than the room gets the room', { content: 2000 }, 862],
    [
      'the room starts at the available top of a screen below another',
      { availTop: 1080, top: 1180, content: 2000 },
      862,
    ],
    ['an unframed window has only the margin taken', { outerHeight: 600, content: 2000 }, 892],
    // room = 1040 - 900 - 78 = 62, raised to 320
    ['near the bottom the room never drops below 320', { top: 900, content: 2000 }, 320],
    ['near the bottom small content stays small', { top: 900, content: 200 }, 200],
    [
      'a window above the screen top has more room, still capped by the content',
      { top: -50, content: 2000 },
      1012,
    ],
  ] as [string, Partial<WindowMetrics>, number][])('%s', (_name, change, height) => {
    expect(fittedHeight({ ...base, ...change })).toBe(height);
  });
});

describe('fitting the window', { timeout: 30_000 }, () => {
  it('reads the physical place and frame as logical pixels and asks for a physical size', async () => {
    const doc = await freshDocument('ru', {
      'window:scaleFactor': () => 2,
      'window:outerPosition': () => ({ x: 40, y: 200 }),
      'window:outerSize': () => ({ width: 800, height: (window.innerHeight + 30) * 2 }),
    });
    vi.stubGlobal('screen', { availTop: 0, availHeight: 1040 });
    const { fitWindowHeight } = await import('./window-height');
    await fitWindowHeight(() => 2000);
    // top 100, frame 30: room = 1040 - 100 - 78; the width stays the shell's
    expect(doc.double.windowOps('setSize')).toEqual([{ width: 800, height: 862 * 2 }]);
  });
});
