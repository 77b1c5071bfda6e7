import { invoke } from '../../bridge';
import { errorNote } from '../../service/error-note';
import { documentFeed } from './document-feed';
import type { FeedView } from './power-log-feed';
import { sharedFeedView, type ViewPort } from './shared-feed-view';

let view: FeedView | null = null;
let shared = false;
let commandsRun = 0;

/**
 * The game as the overlays see it: one feed for all overlay documents, from the last game of the log,
 * parsed in a shared worker. Where shared workers are missing, this document runs its own feed.
 */
export function overlayFeed(): FeedView {
  if (view) return view;
  const errorText = (error: unknown) => errorNote('errors.restartGameAndApp', error);
  if (typeof SharedWorker === 'undefined') {
    view = documentFeed({ fromLastGame: true, deck: true });
    return view;
  }
  const worker = new SharedWorker(new URL('./overlay-feed.worker.ts', import.meta.url), {
    type: 'module',
    name: 'overlay-feed',
  });
  const port = worker.port as unknown as ViewPort & MessagePort;
  shared = true;
  view = sharedFeedView(
    port,
    (name, args) => {
      commandsRun += 1;
      return invoke(name, args);
    },
    errorText,
  );
  port.start();
  addEventListener('pagehide', () => port.postMessage({ kind: 'bye' }));
  return view;
}

/** How this document takes part in the overlays' feed: through the shared worker or on its own, and how
 * many log commands it has run for the worker (only the document that drives the feed runs any). */
export function overlayFeedRole(): { started: boolean; shared: boolean; commandsRun: number } {
  return { started: view !== null, shared, commandsRun };
}
