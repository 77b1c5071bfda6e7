// The documents' only way to the back end: commands, events between windows, exit and restart.
import { BridgeError, bridgeError, webViewTransport, type ErrorCode, type Transport } from './transport';

export { BridgeError, type ErrorCode, type Transport } from './transport';

/** A command's failure: `code` to branch on, `message` the back end's text, shown or logged unchanged. */
export class CommandError extends BridgeError {
  constructor(
    readonly command: string,
    message: string,
    code: ErrorCode = 'failed',
  ) {
    super(code, message);
    this.name = 'CommandError';
  }

  /** The failure of `command` from whatever the wire rejected with. */
  static of(command: string, error: unknown): CommandError {
    const failure = bridgeError(error);
    return new CommandError(command, failure.message, failure.code);
  }
}

type Listener = (payload: unknown, sender: string) => void;

let transport: Transport | null = null;
const listeners = new Map<string, Set<Listener>>();

function wire(): Transport {
  if (!transport) useTransport(webViewTransport());
  return transport!;
}

function deliver(event: string, payload: unknown, sender: string): void {
  for (const listener of [...(listeners.get(event) ?? [])]) listener(payload, sender);
}

/** The wire in use. */
export function currentTransport(): Transport {
  return wire();
}

/** Replaces the wire (tests install a double here). */
export function useTransport(next: Transport): void {
  transport = next;
  listeners.clear();
  next.connect(deliver);
}

/** The label of the window this document is shown in ("main", "overlay", "buff-…"). */
export function windowLabel(): string {
  return wire().label;
}

/** Runs a back-end command; rejects with a CommandError carrying the back end's code and text. */
export async function invoke<T = unknown>(name: string, args: Record<string, unknown> = {}): Promise<T> {
  try {
    return (await wire().post({ kind: 'invoke', name, args })) as T;
  } catch (error) {
    throw CommandError.of(name, error);
  }
}

/** Calls `listener` for each `event`, with the payload and the sender's label; answers the unsubscribe. */
export function listen<T = unknown>(
  event: string,
  listener: (payload: T, sender: string) => void,
): () => void {
  wire();
  const set = listeners.get(event) ?? new Set<Listener>();
  listeners.set(event, set);
  const entry = listener as Listener;
  set.add(entry);
  return () => set.delete(entry);
}

/** Sends an event to every window, this one included; receivers see this window's label as the sender. */
export async function emit(event: string, payload: unknown): Promise<void> {
  await wire().post({ kind: 'emit', event, payload });
}

/** Sends an event to the window `label` only. */
export async function emitTo(label: string, event: string, payload: unknown): Promise<void> {
  await wire().post({ kind: 'emit', event, payload, to: label });
}

/** Ends the program. */
export async function exitProgram(code = 0): Promise<void> {
  await wire().post({ kind: 'exit', code });
}

/** Ends the program and starts it again. */
export async function restartProgram(): Promise<void> {
  await wire().post({ kind: 'restart' });
}

/** The running program's version ("0.1.0"). */
export async function programVersion(): Promise<string> {
  return String(await wire().post({ kind: 'app-version' }));
}
