// Which screen an overlay window shows, by its label. Screens register here from the overlay entry;
// a loader keeps each screen's code out of the other windows.
import type { Component } from 'vue';

export type ScreenLoader = () => Promise<Component | { default: Component }>;

const exact = new Map<string, ScreenLoader>();
const prefixed = new Map<string, ScreenLoader>();

/** Registers the screen of `label`; "buff-*" stands for every label that begins with "buff-". */
export function registerOverlayScreen(label: string, load: ScreenLoader): void {
  if (label.endsWith('*')) prefixed.set(label.slice(0, -1), load);
  else exact.set(label, load);
}

/** The labels that have a screen: the program's fixed overlay windows and the run-time "buff-<kind>" ones. */
const SCREEN_LABELS = new Set([
  'overlay',
  'board',
  'lobby',
  'history',
  'combat',
  'oppboard',
  'turn',
  'damage-me',
  'damage-opponent',
]);

export function hasOverlayScreen(label: string): boolean {
  return SCREEN_LABELS.has(label) || (label.startsWith('buff-') && label.length > 'buff-'.length);
}

/** The registered screen of `label`; none for a label that is not an overlay window's. */
export function overlayScreenFor(label: string): ScreenLoader | undefined {
  if (!hasOverlayScreen(label)) return undefined;
  const screen = exact.get(label);
  if (screen) return screen;
  let best: [string, ScreenLoader] | undefined;
  for (const entry of prefixed) {
    if (label.startsWith(entry[0]) && (!best || entry[0].length > best[0].length)) best = entry;
  }
  return best?.[1];
}
