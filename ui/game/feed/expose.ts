// The overlays' feed, reachable from the web inspector's console and WebDriver scripts.
import { overlayFeed, overlayFeedRole } from './overlay-feed';

export function exposeOverlayFeed(host: object = globalThis): void {
  Object.defineProperty(host, '__vantrelFeed', {
    value: Object.freeze({
      start: () => {
        overlayFeed();
        return overlayFeedRole();
      },
      role: overlayFeedRole,
      /** The published values as plain data (null before the feed starts). */
      values: () => {
        const feed = overlayFeedRole().started ? overlayFeed() : null;
        if (!feed) return null;
        return JSON.parse(
          JSON.stringify({
            state: feed.state.value,
            deck: feed.deck.value,
            logPath: feed.logPath.value,
            logCapped: feed.logCapped.value,
            error: feed.error.value,
          }),
        ) as unknown;
      },
    }),
    configurable: false,
  });
}
