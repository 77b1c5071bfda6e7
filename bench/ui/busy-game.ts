// A stand-in for the game's own work while an overlay draws: threads that do fixed chunks of arithmetic
// as fast as the machine lets them. How many chunks they get through in a second, next to the same with
// nothing drawn, shows how much of the machine the overlay took from the game.
import { Worker } from 'node:worker_threads';

const SPIN = `
const { workerData } = require('node:worker_threads');
const chunks = new Int32Array(workerData.buffer);
const running = new Int32Array(workerData.control);
let x = 1;
for (;;) {
  Atomics.wait(running, 0, 0);
  for (let i = 0; i < 200000; i += 1) x = (Math.imul(x, 1103515245) + 12345) | 0;
  // The count depends on x, so that the arithmetic cannot be left out.
  Atomics.add(chunks, workerData.index, x === 0 ? 2 : 1);
}
`;

export class BusyGame {
  private readonly chunks: Int32Array;
  /** 1 while the threads work; they wait at 0. */
  private readonly running: Int32Array;
  private readonly workers: Worker[];

  constructor(threads: number) {
    const buffer = new SharedArrayBuffer(4 * threads);
    const control = new SharedArrayBuffer(4);
    this.chunks = new Int32Array(buffer);
    this.running = new Int32Array(control);
    this.workers = Array.from(
      { length: threads },
      (_, index) => new Worker(SPIN, { eval: true, workerData: { buffer, control, index } }),
    );
  }

  private total(): number {
    let sum = 0;
    for (let i = 0; i < this.chunks.length; i += 1) sum += Atomics.load(this.chunks, i);
    return sum;
  }

  /** Sets the threads working (they start resting). */
  work(): void {
    Atomics.store(this.running, 0, 1);
    Atomics.notify(this.running, 0);
  }

  rest(): void {
    Atomics.store(this.running, 0, 0);
  }

  /** Chunks a second over the next `seconds`, which the threads must be working through. */
  async rate(seconds: number): Promise<number> {
    const start = this.total();
    const began = performance.now();
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    return ((this.total() - start) * 1000) / (performance.now() - began);
  }

  async stop(): Promise<void> {
    this.work();
    await Promise.all(this.workers.map((worker) => worker.terminate()));
  }
}
