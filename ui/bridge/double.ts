// A stand-in for the back end in unit tests of UI modules: commands answered by handlers, events
// looped back to the listeners of the same document.
import { useTransport } from './index';
import type { BridgeMessage, EventSink, Transport } from './transport';

export type CommandHandler = (args: Record<string, unknown>) => unknown;

export interface BridgeDouble {
  /** Every message the document sent, in order. */
  readonly sent: BridgeMessage[];
  /**
   * Sets or replaces the answer of a command ("window:<op>" for a window operation, which gets the whole
   * message); a handler that throws makes the command fail with its message.
   */
  handle(name: string, handler: CommandHandler): void;
  /** Delivers an event to the document as if the back end or another window sent it. */
  deliver(event: string, payload: unknown, sender?: string): void;
  /** The arguments of every call of command `name`, in order. */
  argsOf(name: string): Record<string, unknown>[];
  /** Every window operation `op` the document asked for, in order, with its arguments. */
  windowOps(op: string): Record<string, unknown>[];
}

export function installBridgeDouble(
  label = 'main',
  commands: Record<string, CommandHandler> = {},
): BridgeDouble {
  const handlers = new Map(Object.entries(commands));
  const sent: BridgeMessage[] = [];
  let sink: EventSink = () => {};
  const transport: Transport = {
    label,
    async post(message) {
      sent.push(message);
      switch (message.kind) {
        case 'invoke': {
          const handler = handlers.get(message.name);
          if (!handler) throw new Error(`Нет такой команды: ${message.name}`);
          // As on the wire, where JSON has no undefined: a handler that returns nothing answers null.
          return (await handler(message.args)) ?? null;
        }
        case 'window': {
          // Window operations answer null unless a handler "window:<op>" is set.
          const handler = handlers.get(`window:${message.op}`);
          return handler ? ((await handler(message)) ?? null) : null;
        }
        case 'emit':
          if (message.to === undefined || message.to === label) sink(message.event, message.payload, label);
          return null;
        default:
          return null;
      }
    },
    connect(next) {
      sink = next;
    },
  };
  useTransport(transport);
  return {
    sent,
    handle: (name, handler) => void handlers.set(name, handler),
    deliver: (event, payload, sender = 'main') => sink(event, payload, sender),
    argsOf: (name) =>
      sent.flatMap((message) => (message.kind === 'invoke' && message.name === name ? [message.args] : [])),
    windowOps: (op) =>
      sent.flatMap((message) => {
        if (message.kind !== 'window' || message.op !== op) return [];
        const args: Record<string, unknown> = { ...message };
        delete args.kind;
        delete args.op;
        return [args];
      }),
  };
}
