// The documents' settings: store and local-storage helpers, the overlay settings, the main window's place.
export * from './store';
export * as overlaySettings from './overlay-settings';
export {
  OVERLAY_ITEMS,
  FEATURE_ITEMS,
  loadOverlaySettings,
  type OverlayItem,
  type OverlayMode,
  type OverlaySettings,
} from './overlay-settings';
export {
  restoreWindowPlace,
  saveWindowPlace,
  placeKey,
  onSomeMonitor,
  DRAG_REGION_ATTRIBUTE,
} from './window-place';
