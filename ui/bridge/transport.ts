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
  | { kind: 'clipboard-write'; text: string };

export type EventSink = (event: string, payload: unknown, sender: string) => void;

export interface Transport {
  /** The calling window's label. */
  readonly label: string;
  /** Sends one message; resolves with the back end's answer or rejects with its error text. */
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
      if (!channel) throw new Error('Нет связи с программой');
      // The back end answers with JSON text, so objects keep the order of their keys.
      const answer = await channel.postMessage(JSON.stringify(message));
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
