// The combat window's worker: plays the combats of a snapshot away from the overlay's UI thread.
import { computeOdds, type OddsRequest } from './odds-job';

const scope = globalThis as unknown as {
  onmessage: ((event: MessageEvent<OddsRequest>) => void) | null;
  postMessage: (message: unknown) => void;
};

scope.onmessage = (event) => scope.postMessage(computeOdds(event.data));
