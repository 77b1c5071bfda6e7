// The overlays' one feed, shared by all overlay documents of the program.
import { FeedHub, type HubPort } from './feed-hub';
import { CYCLE_PAUSE_MS } from './log-follower';

const hub = new FeedHub({ fromLastGame: true, deck: true }, CYCLE_PAUSE_MS);

(globalThis as unknown as { onconnect: (event: MessageEvent) => void }).onconnect = (event) => {
  const port = event.ports[0]!;
  hub.connect(port as unknown as HubPort);
  port.start();
};
