// For unit tests: documents of the program that share one settings store, each with fresh UI modules
// and the bridge double, and a relay that hands one document's broadcasts to the others.
import { vi } from 'vitest';
import type { BridgeDouble, CommandHandler } from '../../../bridge/double';

/** The back end's settings store as the documents share it; `failWrites` makes every write fail. */
export class SettingsBackend {
  readonly entries = new Map<string, string>();
  failWrites = false;
  readonly handlers: Record<string, CommandHandler> = {
    store_read: (args) => this.entries.get(String(args.name)) ?? null,
    store_write: (args) => {
      if (this.failWrites) throw new Error('диск полон');
      this.entries.set(String(args.name), String(args.json));
    },
    app_log: () => null,
  };
}

export interface TestDocument {
  label: string;
  double: BridgeDouble;
  store: typeof import('./history-store');
  recorder: typeof import('./history-recorder');
  i18n: typeof import('../../../i18n');
}

/** A document `label` with fresh modules; `commands` add to or replace the settings store's handlers. */
export async function openDocument(
  label: string,
  backend: SettingsBackend,
  commands: Record<string, CommandHandler> = {},
): Promise<TestDocument> {
  vi.resetModules();
  const items = new Map<string, string>();
  vi.stubGlobal('localStorage', {
    getItem: (key: string) => items.get(key) ?? null,
    setItem: (key: string, value: string) => void items.set(key, String(value)),
    removeItem: (key: string) => void items.delete(key),
  });
  const { installBridgeDouble } = await import('../../../bridge/double');
  const i18n = await import('../../../i18n');
  i18n.setLanguage('ru');
  const double = installBridgeDouble(label, {
    memory_set_enabled: () => null,
    ...backend.handlers,
    ...commands,
  });
  return {
    label,
    double,
    i18n,
    store: await import('./history-store'),
    recorder: await import('./history-recorder'),
  };
}

/** Delivers what `from` broadcast since the last relay to each of `to`, as the back end would. */
const relayed = new WeakMap<TestDocument, number>();

export function relay(from: TestDocument, to: TestDocument[]): void {
  const sent = from.double.sent.slice(relayed.get(from) ?? 0);
  relayed.set(from, from.double.sent.length);
  for (const message of sent) {
    if (message.kind !== 'emit') continue;
    for (const document of to) document.double.deliver(message.event, message.payload, from.label);
  }
}
