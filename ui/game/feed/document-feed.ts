import { errorNote } from '../../service/error-note';
import type { FeedOptions } from './log-follower';
import { bridgeLogSource } from './log-source';
import { PowerLogFeed } from './power-log-feed';

/** A feed of this document through the back end's commands; a failed cycle shows the restart advice. */
export function documentFeed(options: FeedOptions = {}): PowerLogFeed {
  return new PowerLogFeed(bridgeLogSource, (error) => errorNote('errors.restartGameAndApp', error), options);
}
