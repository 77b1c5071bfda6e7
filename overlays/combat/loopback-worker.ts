// For tests: a worker stand-in that answers on a later task, as a worker thread does, by running the
// same computation as the real worker; an ended stand-in never answers.
import { computeOdds, type OddsAnswer, type OddsRequest } from './odds-job';
import type { OddsWorker } from './odds-runner';

export class LoopbackWorker implements OddsWorker {
  onmessage: ((event: MessageEvent<OddsAnswer>) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  ended = false;
  readonly received: OddsRequest[] = [];

  postMessage(message: OddsRequest): void {
    // the structured clone a real worker gets
    const request = structuredClone(message);
    this.received.push(request);
    setTimeout(() => {
      if (!this.ended) this.onmessage?.({ data: computeOdds(request) } as MessageEvent<OddsAnswer>);
    }, 0);
  }

  terminate(): void {
    this.ended = true;
  }

  /** The worker's script fails, as one that could not be loaded. */
  fail(message: string): void {
    this.onerror?.({ message, preventDefault: () => {} } as ErrorEvent);
  }
}
