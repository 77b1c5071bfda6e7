import { LogFollower, type FeedOptions, type FeedValues } from './log-follower';
import type { LogSource } from './log-source';

// One feed for many views: the hub runs the cycle (in a shared worker, off the views' main threads) and
// hands every connected view the published values. A worker cannot reach the back end, so each command
// of the cycle is run by one of the views and answered back.

/** What the hub tells a view. */
export type HubMessage =
  | { kind: 'values'; values: FeedValues }
  | { kind: 'failed'; message: string }
  | { kind: 'recovered' }
  | { kind: 'command'; id: number; name: string; args: Record<string, unknown> };

/** What a view tells the hub. */
export type ViewMessage = { kind: 'answer'; id: number; ok?: unknown; error?: string } | { kind: 'bye' };

/** The hub's end of a view's message port. */
export interface HubPort {
  postMessage(message: HubMessage): void;
  onmessage: ((event: { data: ViewMessage }) => void) | null;
}

interface Pending {
  port: HubPort;
  resolve: (value: unknown) => void;
  reject: (error: Error) => void;
  timer: ReturnType<typeof setTimeout>;
}

/** A view that does not answer a command in this time is taken for gone (its document died). */
const ANSWER_MS = 30_000;

export class FeedHub {
  private readonly ports: HubPort[] = [];
  private readonly pending = new Map<number, Pending>();
  private nextId = 1;
  private readonly follower: LogFollower;
  private values: FeedValues | null = null;
  private failure: string | null = null;
  /** A cycle is under way or waits for its pause to end. */
  private looping = false;

  constructor(
    options: FeedOptions,
    private readonly pauseMs: number,
  ) {
    this.follower = new LogFollower(this.commands(), options);
  }

  /** A view connected: it gets the values at once, and the loop runs while any view is there. */
  connect(port: HubPort): void {
    this.ports.push(port);
    port.onmessage = (event) => this.onMessage(port, event.data);
    if (this.values) port.postMessage({ kind: 'values', values: this.values });
    if (this.failure !== null) port.postMessage({ kind: 'failed', message: this.failure });
    if (!this.looping) {
      this.looping = true;
      void this.cycle();
    }
  }

  private onMessage(port: HubPort, message: ViewMessage): void {
    if (message.kind === 'bye') {
      this.drop(port, 'Окно закрылось во время чтения лога');
      return;
    }
    const call = this.pending.get(message.id);
    if (!call) return;
    this.pending.delete(message.id);
    clearTimeout(call.timer);
    if (message.error !== undefined) call.reject(new Error(message.error));
    else call.resolve(message.ok);
  }

  private drop(port: HubPort, reason: string): void {
    const at = this.ports.indexOf(port);
    if (at !== -1) this.ports.splice(at, 1);
    for (const [id, call] of this.pending) {
      if (call.port !== port) continue;
      this.pending.delete(id);
      clearTimeout(call.timer);
      call.reject(new Error(reason));
    }
  }

  private async cycle(): Promise<void> {
    try {
      if (await this.follower.cycle()) {
        this.values = this.follower.values();
        this.broadcast({ kind: 'values', values: this.values });
      }
      if (this.failure !== null) this.broadcast({ kind: 'recovered' });
      this.failure = null;
    } catch (error) {
      this.failure = error instanceof Error ? error.message : String(error);
      this.broadcast({ kind: 'failed', message: this.failure });
    }
    // Without a view nothing can run the commands: the loop waits for the next one to connect.
    if (this.ports.length === 0) this.looping = false;
    else setTimeout(() => void this.cycle(), this.pauseMs);
  }

  private broadcast(message: HubMessage): void {
    for (const port of this.ports) port.postMessage(message);
  }

  /** The log commands, each run by the view that connected first of those still there. */
  private commands(): LogSource {
    const run = <T>(name: string, args: Record<string, unknown> = {}): Promise<T> =>
      new Promise<unknown>((resolve, reject) => {
        const port = this.ports[0];
        if (!port) {
          reject(new Error('Нет окна, чтобы прочитать лог'));
          return;
        }
        const id = this.nextId++;
        const timer = setTimeout(() => this.drop(port, 'Окно не ответило на чтение лога'), ANSWER_MS);
        this.pending.set(id, { port, resolve, reject, timer });
        port.postMessage({ kind: 'command', id, name, args });
      }) as Promise<T>;
    return {
      latestPowerLog: () => run('latest_power_log'),
      powerLogEntry: (path) => run('power_log_entry', { path }),
      readLog: (path, offset, max) => run('read_log', { path, offset, max }),
      readLoadingScreen: (powerLog, offset, max) => run('read_loading_screen', { powerLog, offset, max }),
    };
  }
}
