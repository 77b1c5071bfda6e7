// The combat window's side of its worker: one computation at a time; a new one, or a cancel, ends the
// one still running by ending its worker, whose promise then answers null.
import type { OddsRequest, OddsAnswer } from './odds-job';
import type { CombatOdds } from '../sim/simulate';

export interface OddsResult {
  odds: CombatOdds;
  /** Effects on the boards the simulator does not model. */
  unknown: number;
}

/** What the runner needs of a worker (a DOM Worker, or a stand-in in tests). */
export interface OddsWorker {
  onmessage: ((event: MessageEvent<OddsAnswer>) => void) | null;
  onerror: ((event: ErrorEvent) => void) | null;
  postMessage(message: OddsRequest): void;
  terminate(): void;
}

export const spawnOddsWorker = (): OddsWorker =>
  new Worker(new URL('./odds.worker.ts', import.meta.url), {
    type: 'module',
    name: 'combat-odds',
  }) as unknown as OddsWorker;

interface Pending {
  id: number;
  resolve: (result: OddsResult | null) => void;
  reject: (error: Error) => void;
}

export class OddsRunner {
  private worker: OddsWorker | null = null;
  private pending: Pending | null = null;
  private lastId = 0;

  constructor(private readonly spawn: () => OddsWorker = spawnOddsWorker) {}

  /** The odds of `request`; null when a later run or a cancel ended it first. */
  run(request: Omit<OddsRequest, 'id'>): Promise<OddsResult | null> {
    this.cancel();
    const id = ++this.lastId;
    return new Promise((resolve, reject) => {
      let worker: OddsWorker;
      try {
        worker = this.worker ?? this.start();
      } catch (error) {
        reject(error instanceof Error ? error : new Error(String(error)));
        return;
      }
      this.pending = { id, resolve, reject };
      worker.postMessage({ ...request, id });
    });
  }

  /** Ends a computation still running; its promise answers null. */
  cancel(): void {
    const pending = this.pending;
    if (!pending) return;
    this.pending = null;
    this.worker?.terminate();
    this.worker = null;
    pending.resolve(null);
  }

  dispose(): void {
    this.cancel();
    this.worker?.terminate();
    this.worker = null;
  }

  private start(): OddsWorker {
    const worker = this.spawn();
    worker.onmessage = ({ data }) => {
      const pending = this.pending;
      if (!pending || data.id !== pending.id) return;
      this.pending = null;
      if ('error' in data) pending.reject(new Error(data.error));
      else pending.resolve({ odds: data.odds, unknown: data.unknown });
    };
    worker.onerror = (event) => {
      // A worker that failed to load or threw is not used again.
      event.preventDefault?.();
      if (this.worker === worker) this.worker = null;
      worker.terminate();
      const pending = this.pending;
      this.pending = null;
      pending?.reject(new Error(event.message || 'Вычислитель боя не запустился'));
    };
    this.worker = worker;
    return worker;
  }
}
