// For unit tests: a fresh copy of the UI modules per test (their state is per document), the bridge
// double, and a stand-in for the back end's HTTP client with the two sites.
import { vi } from 'vitest';
import type { CommandHandler } from '../bridge/double';
import type { HttpResponse } from '../bridge/http';
import type { BridgeMessage, Transport } from '../bridge/transport';
import type { LanguageCode } from '../i18n';

export const SITES = { ru: 'https://ru.test', intl: 'https://intl.test' };

export interface SentRequest {
  id: string;
  method: string;
  url: string;
  headers: Record<string, string>;
  body?: string;
}

/** Answers one request: a response, or a thrown error for a request that got none. */
export type HttpHandler = (request: SentRequest) => HttpResponse | Promise<HttpResponse>;

export const json = (status: number, body: unknown, headers: Record<string, string> = {}): HttpResponse => ({
  status,
  headers: { 'content-type': 'application/json', ...headers },
  body: JSON.stringify(body),
});

class MemoryStorage {
  private readonly items = new Map<string, string>();
  getItem = (key: string) => this.items.get(key) ?? null;
  setItem = (key: string, value: string) => void this.items.set(key, String(value));
  removeItem = (key: string) => void this.items.delete(key);
}

/** Loads fresh modules, installs the doubles and sets the UI language. */
export async function freshDocument(
  code: LanguageCode,
  commands: Record<string, CommandHandler> = {},
  http: HttpHandler = () => json(404, { message: 'нет такого' }),
  sites: { ru: string; intl: string } = SITES,
) {
  vi.resetModules();
  vi.stubGlobal('localStorage', new MemoryStorage());
  const bridge = await import('../bridge');
  const { installBridgeDouble } = await import('../bridge/double');
  const i18n = await import('../i18n');
  const service = await import('./index');
  i18n.setLanguage(code);

  const logged: { level: string; text: string }[] = [];
  const double = installBridgeDouble('main', {
    app_log: (args) => void logged.push({ level: String(args.level), text: String(args.text) }),
    ...commands,
  });
  const requests: SentRequest[] = [];
  const opened: string[] = [];
  const clipboard: string[] = [];
  const state = {
    http,
    openUrl: (_url: string): void => {},
    writeClipboard: (text: string): void => void clipboard.push(text),
  };
  const inner = bridge.currentTransport();
  const messages: BridgeMessage[] = [];
  const transport: Transport = {
    label: inner.label,
    connect: (sink) => inner.connect(sink),
    async post(message) {
      messages.push(message);
      switch (message.kind) {
        case 'service-sites':
          return sites;
        case 'http': {
          const { id, method, url, headers, body } = message;
          const sent: SentRequest = { id, method, url, headers, ...(body === undefined ? {} : { body }) };
          requests.push(sent);
          return await state.http(sent);
        }
        case 'http-cancel':
          return null;
        case 'clipboard-write':
          state.writeClipboard(message.text);
          return null;
        case 'open-url':
          opened.push(message.url);
          state.openUrl(message.url);
          return null;
        default:
          return inner.post(message);
      }
    },
  };
  bridge.useTransport(transport);
  return { service, i18n, double, logged, requests, opened, clipboard, messages, state };
}

/** Lets pending promise callbacks run. */
export const settle = async (rounds = 20) => {
  for (let i = 0; i < rounds; i += 1) await Promise.resolve();
};
