// The wire between a document and the back end. The real one is the web view's message channel;
// tests install a double (see double.ts).

export type BridgeMessage =
  | { kind: 'invoke'; name: string; args: Record<string, unknown> }
  | { kind: 'emit'; event: string; payload: unknown; to?: string }
  | { kind: 'exit'; code: number }
  | { kind: 'restart' }
  | ({ kind: 'window'; op: string } & Record<string, unknown>)
  | { kind: 'service-sites' }
  | { kind: 'http'; id: string; method: string; url: string; headers: Record<string, string>; body?: string }
  | { kind: 'http-cancel'; id: string }
  | { kind: 'open-url'; url: string }
  | { kind: 'clipboard-write'; text: string }
  | { kind: 'app-version' };

export type EventSink = (event: string, payload: unknown, sender: string) => void;

/**
 * The back end's error codes (`ErrorCode` in src/util/result.h). The UI branches on these, never on the
 * texts, which are for people.
 */
export const ERROR_CODES = [
  'failed',
  'bad_message',
  'bad_arguments',
  'unknown_command',
  'internal',
  'cancelled',
  'no_answer',
  'refused',
  'unavailable',
  'disabled',
] as const;
export type ErrorCode = (typeof ERROR_CODES)[number];

/** A failure the back end answered (or the wire itself): a stable code and the text to show or log. */
export class BridgeError extends Error {
  constructor(
    readonly code: ErrorCode,
    message: string,
  ) {
    super(message);
    this.name = 'BridgeError';
  }
}

function isErrorCode(value: unknown): value is ErrorCode {
  return typeof value === 'string' && (ERROR_CODES as readonly string[]).includes(value);
}

/**
 * Reads a rejection of the channel: the back end words its errors as JSON {"code", "text"}; anything
 * else (a failure of the wire, an error thrown by a double) keeps its text under the code "failed".
 */
export function bridgeError(error: unknown): BridgeError {
  if (error instanceof BridgeError) return error;
  const text = error instanceof Error ? error.message : String(error);
  const code = (error as { code?: unknown } | null)?.code;
  if (error instanceof Error && isErrorCode(code)) return new BridgeError(code, text);
  if (text.startsWith('{')) {
    try {
      const parsed: unknown = JSON.parse(text);
      if (parsed && typeof parsed === 'object') {
        const { code, text: said } = parsed as { code?: unknown; text?: unknown };
        if (isErrorCode(code) && typeof said === 'string') return new BridgeError(code, said);
      }
    } catch {
      // not the back end's form: the text as it came
    }
  }
  return new BridgeError('failed', text);
}

export interface Transport {
  /** The calling window's label. */
  readonly label: string;
  /** Sends one message; resolves with the back end's answer or rejects with a BridgeError. */
  post(message: BridgeMessage): Promise<unknown>;
  /** Starts delivering the back end's events to `sink`. */
  connect(sink: EventSink): void;
}

interface ShellWindow {
  __VANTREL_LABEL__?: string;
  __vantrelPending?: [string, unknown, string][];
  __vantrelEvent?: EventSink;
  webkit?: { messageHandlers?: { vantrel?: { postMessage(message: string): Promise<unknown> } } };
}

/** The transport of a document shown by the program's own windows. */
export function webViewTransport(host: ShellWindow = globalThis as unknown as ShellWindow): Transport {
  return {
    label: host.__VANTREL_LABEL__ ?? '',
    async post(message) {
      const channel = host.webkit?.messageHandlers?.vantrel;
      if (!channel) throw new BridgeError('unavailable', 'Нет связи с программой');
      let answer: unknown;
      try {
        answer = await channel.postMessage(JSON.stringify(message));
      } catch (error) {
        throw bridgeError(error);
      }
      // The back end answers with JSON text, so objects keep the order of their keys.
      return typeof answer === 'string' ? JSON.parse(answer) : answer;
    },
    connect(sink) {
      const early = host.__vantrelPending ?? [];
      host.__vantrelEvent = sink;
      host.__vantrelPending = [];
      for (const [event, payload, sender] of early) sink(event, payload, sender);
    },
  };
}
