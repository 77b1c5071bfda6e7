// A local stand-in for the service: both installs under one loopback origin ("/ru" and "/intl" are
// the two sites, each with its API under "/api"), speaking every path the program uses, with the
// sign-in page a user confirms a code on. Tests drive it in-process; `main.ts` runs it for a demo.
import { randomBytes, randomUUID } from 'node:crypto';
import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { USERS, lobbyRatings, mulliganAnswer, type Install, type Lang } from './fixtures';
import { CachedDocuments, type DocumentFault } from './documents';
import { picture, portrait } from './images';
import { UpdateService } from './updates';

export interface DoubleOptions {
  /** 0 (default) picks a free port. */
  port?: number;
  host?: '127.0.0.1' | '::1';
  /** How long a code stays valid. */
  linkTtlMs?: number;
  /** Codes one install hands out per minute before it answers 429. */
  linkStartsPerMinute?: number;
  /** Called with one line per request (the demo prints them). */
  log?: (line: string) => void;
  /** How the cached documents answer at start (see `documents`). */
  fault?: DocumentFault;
}

export interface RecordedRequest {
  install: Install;
  method: string;
  /** Below the API base, query included ("/app/me", "/app/pack?mmr=100"). */
  path: string;
  authorization: string | null;
  ifNoneMatch: string | null;
  body: unknown;
}

/** How the report endpoints answer: normally, with the connection dropped, or with an HTTP status. */
export type ReportFault = 'none' | 'down' | number;

/** One game report as it reached the double, whatever it was answered (duplicates and failures too). */
export interface ReportRequest {
  kind: 'bg' | 'hs';
  install: Install;
  anonymous: boolean;
  body: unknown;
  /** The status answered, or 'dropped' when the connection was closed unanswered. */
  answer: number | 'dropped';
}

export function parseReportFault(text: string): ReportFault | null {
  if (text === 'none' || text === 'down') return text;
  return /^[1-5]\d\d$/.test(text) ? Number(text) : null;
}

interface Link {
  install: Install;
  userCode: string;
  createdAt: number;
  expired: boolean;
  token: string | null;
}

interface Answer {
  status: number;
  type?: string;
  body?: string | Buffer;
  headers?: Record<string, string>;
  /** Close the connection without answering. */
  drop?: boolean;
}

const MESSAGES = {
  badToken: [
    'Токен не действует — подключите аккаунт заново',
    'The token is not valid — connect your account again',
  ],
  tooMany: ['Слишком много попыток подключения', 'Too many connection attempts'],
  expired: ['Время подключения вышло', 'The connection time ran out'],
  unknownLink: ['Нет такого подключения', 'No such connection'],
  notFound: ['Нет такого адреса', 'No such address'],
  badRequest: ['Неверный запрос', 'Bad request'],
} as const;

const CODE_LETTERS = 'ABCDEFGHJKLMNPQRSTUVWXYZ23456789';
const IMAGE_KINDS = new Set(['cards', 'heroes', 'tiles', 'renders', 'tribes', 'icons']);
const BODY_LIMIT = 8 * 1024 * 1024;

function json(status: number, value: unknown, headers: Record<string, string> = {}): Answer {
  return { status, type: 'application/json; charset=utf-8', body: JSON.stringify(value), headers };
}

function html(status: number, title: string, content: string): Answer {
  const page = `<!doctype html><html><head><meta charset="utf-8"><title>${title}</title><style>
body{font:16px sans-serif;background:#14161b;color:#e9ecf1;display:grid;place-items:center;min-height:90vh}
main{background:#1b1e24;border:1px solid #2e333c;border-radius:10px;padding:24px 32px;max-width:420px}
input{font:24px monospace;letter-spacing:.1em;width:12ch;text-transform:uppercase}
button{font:16px sans-serif;background:#cf9d2c;color:#15110a;border:0;border-radius:6px;padding:8px 16px}
</style></head><body><main>${content}</main></body></html>`;
  return { status, type: 'text/html; charset=utf-8', body: page };
}

const escapeHtml = (text: string) => text.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);

export class ServiceDouble {
  /** Every API request, in order. */
  readonly requests: RecordedRequest[] = [];
  /** Update manifests and packages (updates.ts). */
  readonly updates = new UpdateService(() => this.origin);
  /** Feature switches served by "/app/flags" (names of switched-off features). */
  disabled: string[] = [];
  /** The statistics packs, card base and feature switches, with the switch that makes them fail. */
  readonly documents = new CachedDocuments(() => this.disabled);
  /** API paths (below the API base, query included) that answer 302 to the given Location. */
  readonly redirects = new Map<string, string>();
  readonly reports: {
    kind: string;
    install: Install;
    userId: number | null;
    report: Record<string, unknown>;
  }[] = [];
  /** Every game report sent, in order; `reports` keeps only the ones taken. */
  readonly reportRequests: ReportRequest[] = [];
  /** The switch that makes the report endpoints fail. */
  reportFault: ReportFault = 'none';

  private readonly tokens = new Map<string, Install>();
  private readonly links = new Map<string, Link>();
  private readonly starts: Record<Install, number[]> = { ru: [], intl: [] };
  private readonly options: Required<Omit<DoubleOptions, 'log' | 'fault'>> & Pick<DoubleOptions, 'log'>;

  private constructor(
    private readonly server: Server,
    options: DoubleOptions,
  ) {
    this.options = {
      port: 0,
      host: '127.0.0.1',
      linkTtlMs: 10 * 60_000,
      linkStartsPerMinute: 5,
      ...options,
    };
    this.documents.fault = options.fault ?? 'none';
  }

  static async start(options: DoubleOptions = {}): Promise<ServiceDouble> {
    const server = createServer();
    const double = new ServiceDouble(server, options);
    server.on('request', (request, response) => void double.handle(request, response));
    await new Promise<void>((resolve, reject) => {
      server.once('error', reject);
      server.listen(options.port ?? 0, options.host ?? '127.0.0.1', () => resolve());
    });
    return double;
  }

  /** "http://127.0.0.1:<port>": what the program's test setting names. */
  get origin(): string {
    const { address, port } = this.server.address() as AddressInfo;
    return address.includes(':') ? `http://[${address}]:${port}` : `http://${address}:${port}`;
  }

  site(install: Install): string {
    return `${this.origin}/${install}`;
  }

  /** What a signed-in user does on the site: confirms the code; answers the token the program will get. */
  confirm(userCode: string, install?: Install): string {
    const wanted = userCode.toUpperCase().replace(/[^A-Z0-9]/g, '');
    for (const link of this.links.values()) {
      const same = link.userCode.replace(/-/g, '') === wanted;
      if (same && !link.expired && link.token === null && (!install || install === link.install)) {
        link.token = this.issueToken(link.install);
        return link.token;
      }
    }
    throw new Error(`no pending link with the code ${userCode}`);
  }

  /** A token of `install`'s test user, as if the user had signed in earlier. */
  issueToken(install: Install): string {
    const token = `${install}-${randomBytes(18).toString('base64url')}`;
    this.tokens.set(token, install);
    return token;
  }

  /** The service stops accepting `token` (or every token). */
  revoke(token?: string): void {
    if (token === undefined) this.tokens.clear();
    else this.tokens.delete(token);
  }

  /** Every code handed out so far runs out. */
  expireLinks(): void {
    for (const link of this.links.values()) link.expired = true;
  }

  /** The codes shown to the user, newest last. */
  pendingCodes(install?: Install): string[] {
    return [...this.links.values()]
      .filter((link) => !link.expired && link.token === null && (!install || link.install === install))
      .map((link) => link.userCode);
  }

  async close(): Promise<void> {
    this.server.closeAllConnections();
    await new Promise<void>((resolve) => this.server.close(() => resolve()));
  }

  private async handle(request: IncomingMessage, response: ServerResponse): Promise<void> {
    if (this.updates.serve(request, response)) {
      this.options.log?.(`${response.statusCode} ${request.method} ${request.url}`);
      return;
    }
    let answer: Answer;
    try {
      answer = await this.route(request);
    } catch (error) {
      answer = json(500, {
        message: `double failed: ${error instanceof Error ? error.message : String(error)}`,
      });
    }
    this.options.log?.(`${answer.drop ? 'dropped' : answer.status} ${request.method} ${request.url}`);
    if (answer.drop) {
      request.socket.destroy();
      return;
    }
    response.writeHead(answer.status, {
      ...(answer.type ? { 'Content-Type': answer.type } : {}),
      'Cache-Control': 'no-store',
      ...answer.headers,
    });
    response.end(answer.body);
  }

  private async route(request: IncomingMessage): Promise<Answer> {
    const url = new URL(request.url ?? '/', 'http://double.invalid');
    const method = request.method ?? 'GET';
    const control = this.documents.control(method, url.pathname);
    if (control) return control;
    const reportFault = /^\/double\/report-fault\/(\w+)$/.exec(url.pathname);
    const fault = reportFault && method === 'POST' ? parseReportFault(reportFault[1]!) : null;
    if (fault !== null) {
      this.reportFault = fault;
      return { status: 204 };
    }
    const match = /^\/(ru|intl)(\/.*)?$/.exec(url.pathname);
    if (!match) return html(404, 'Vantrel', '<p>/ru, /intl</p>');
    const install = match[1] as Install;
    const rest = match[2] ?? '/';
    const raw = await readBody(request);

    if (rest.startsWith('/api/')) {
      const path = rest.slice('/api'.length) + url.search;
      let body: unknown = null;
      if (raw.length > 0) {
        try {
          body = JSON.parse(raw.toString('utf8'));
        } catch {
          return json(400, { message: say(install, 'badRequest') });
        }
      }
      this.requests.push({
        install,
        method,
        path,
        authorization: header(request, 'authorization'),
        ifNoneMatch: header(request, 'if-none-match'),
        body,
      });
      const location = this.redirects.get(path);
      if (location !== undefined) return { status: 302, headers: { Location: location } };
      if (method === 'GET') {
        const lang = languageOf(install, url.searchParams);
        const ifNoneMatch = header(request, 'if-none-match');
        const served = await this.documents.answer(
          rest.slice('/api'.length),
          lang,
          url.searchParams,
          ifNoneMatch,
        );
        if (served) return served;
      }
      return this.api(install, method, rest.slice('/api'.length), url.searchParams, request, body);
    }
    const page = /^\/(?:(en|es|ja)\/)?connect\/?$/.exec(rest);
    if (page && (install === 'intl' || !page[1])) {
      const lang: Lang = install === 'ru' ? 'ru' : ((page[1] as Lang | undefined) ?? 'en');
      return this.connectPage(install, lang, method, raw);
    }
    return html(200, 'Vantrel', `<h1>Vantrel</h1><p><a href="/${install}/connect">connect</a></p>`);
  }

  private connectPage(install: Install, lang: Lang, method: string, raw: Buffer): Answer {
    const ru = lang === 'ru';
    const form = `<form method="post"><p>${ru ? 'Введите код из программы' : 'Enter the code the program shows'}:</p>
<p><input name="code" autocomplete="off" autofocus> <button>${ru ? 'Подтвердить' : 'Confirm'}</button></p>
<p>${ru ? 'Вы вошли как' : 'Signed in as'} ${escapeHtml(USERS[install].name)}</p></form>`;
    if (method !== 'POST') return html(200, 'Vantrel', form);
    const code = new URLSearchParams(raw.toString('utf8')).get('code') ?? '';
    try {
      this.confirm(code, install);
      return html(
        200,
        'Vantrel',
        `<p>${ru ? 'Готово — вернитесь в программу.' : 'Done — go back to the program.'}</p>`,
      );
    } catch {
      return html(
        404,
        'Vantrel',
        `<p>${ru ? 'Код не найден или устарел.' : 'Unknown or expired code.'}</p>${form}`,
      );
    }
  }

  private user(install: Install, request: IncomingMessage): { id: number; name: string } | null {
    const value = header(request, 'authorization') ?? '';
    const token = value.startsWith('Bearer ') ? value.slice('Bearer '.length) : null;
    return token !== null && this.tokens.get(token) === install ? USERS[install] : null;
  }

  private api(
    install: Install,
    method: string,
    path: string,
    query: URLSearchParams,
    request: IncomingMessage,
    body: unknown,
  ): Answer {
    const lang = languageOf(install, query);
    const signedIn = () => this.user(install, request);
    const unauthorized = () => json(401, { message: say(install, 'badToken') });
    const bad = (why: string) => json(400, { message: `${say(install, 'badRequest')}: ${why}` });
    const object = (value: unknown): value is Record<string, unknown> =>
      typeof value === 'object' && value !== null && !Array.isArray(value);

    const route = `${method} ${path}`;
    if (route === 'GET /app/me') {
      const user = signedIn();
      return user ? json(200, { ...user, install }) : unauthorized();
    }
    if (route === 'POST /app/link') return this.linkStart(install);
    const poll = /^GET \/app\/link\/([^/]+)$/.exec(route);
    if (poll) return this.linkPoll(install, decodeURIComponent(poll[1]!));

    const reportRoute = /^POST \/app\/(anon\/)?(games|hs-games)$/.exec(route);
    if (reportRoute) {
      const anonymous = reportRoute[1] !== undefined;
      const kind = reportRoute[2] === 'games' ? 'bg' : 'hs';
      const sent: ReportRequest = { kind, install, anonymous, body, answer: 'dropped' };
      this.reportRequests.push(sent);
      const answer = this.takeReport(kind, install, anonymous ? null : signedIn(), anonymous, body);
      if (!answer.drop) sent.answer = answer.status;
      return answer;
    }
    if (route === 'POST /app/hello') {
      if (header(request, 'authorization') !== null && !signedIn()) return unauthorized();
      if (!object(body) || typeof body.installId !== 'string' || typeof body.version !== 'string') {
        return bad('installId, version');
      }
      return { status: 204 };
    }
    if (route === 'POST /app/feedback' || route === 'POST /app/profile' || route === 'POST /app/collection') {
      if (!signedIn()) return unauthorized();
      if (!object(body)) return bad('body');
      if (route.endsWith('feedback') && (typeof body.message !== 'string' || body.message.trim() === '')) {
        return bad('message');
      }
      if (route.endsWith('collection') && (!('cards' in body) || !('decks' in body)))
        return bad('cards, decks');
      return { status: 204 };
    }

    if (method !== 'GET') return json(405, { message: say(install, 'badRequest') });
    if (path === '/std/mulligan') {
      if (!query.get('deck') || !query.get('class')) return bad('deck, class');
      return json(200, mulliganAnswer(query.get('class')!, lang));
    }
    if (path === '/bg/lobby-ratings') {
      const names = (query.get('names') ?? '').split(',').filter((name) => name !== '');
      if (!query.get('hi') || names.length === 0) return bad('hi, names');
      return json(200, lobbyRatings(names, query.get('mode') === 'duo'));
    }

    const image = /^\/bg\/assets\/([a-z]+)\/([^/]+)$/.exec(path);
    if (image && IMAGE_KINDS.has(image[1]!)) {
      const name = decodeURIComponent(image[2]!);
      if (!/^[\w-]+(\.(jpg|png))?$/.test(name)) return json(404, { message: say(install, 'notFound') });
      const base = name.replace(/\.\w+$/, '');
      if (image[1] === 'cards' || image[1] === 'heroes')
        return { status: 200, type: 'image/png', body: portrait(base) };
      const wide = image[1] === 'tiles' ? [160, 32] : image[1] === 'renders' ? [140, 212] : [64, 64];
      return { status: 200, type: 'image/png', body: picture(base, wide[0], wide[1]) };
    }
    return json(404, { message: say(install, 'notFound') });
  }

  private takeReport(
    kind: 'bg' | 'hs',
    install: Install,
    user: { id: number } | null,
    anonymous: boolean,
    body: unknown,
  ): Answer {
    if (this.reportFault === 'down') return { status: 0, drop: true };
    if (this.reportFault !== 'none') return json(this.reportFault, { message: 'double: report fault' });
    if (!anonymous && !user) return json(401, { message: say(install, 'badToken') });
    const bad = (why: string) => json(400, { message: `${say(install, 'badRequest')}: ${why}` });
    if (typeof body !== 'object' || body === null || Array.isArray(body)) return bad('report');
    const report = body as Record<string, unknown>;
    if (anonymous && typeof report.installId !== 'string') return bad('installId');
    const problem = kind === 'bg' ? bgReportProblem(report) : hsReportProblem(report);
    if (problem) return bad(problem);
    const same = this.reports.some(
      (sent) =>
        sent.kind === kind &&
        sent.install === install &&
        sent.report.hero === report.hero &&
        sent.report.endedAt === report.endedAt,
    );
    if (same) return json(200, { duplicate: true });
    this.reports.push({ kind, install, userId: user?.id ?? null, report });
    return json(201, { ok: true });
  }

  private linkStart(install: Install): Answer {
    const now = Date.now();
    const recent = this.starts[install].filter((at) => now - at < 60_000);
    this.starts[install] = recent;
    if (recent.length >= this.options.linkStartsPerMinute)
      return json(429, { message: say(install, 'tooMany') });
    recent.push(now);
    const letters = [...randomBytes(8)].map((byte) => CODE_LETTERS[byte % CODE_LETTERS.length]).join('');
    const userCode = `${letters.slice(0, 4)}-${letters.slice(4)}`;
    const linkId = randomUUID();
    this.links.set(linkId, { install, userCode, createdAt: now, expired: false, token: null });
    return json(200, { linkId, userCode, expiresIn: Math.round(this.options.linkTtlMs / 1000) });
  }

  private linkPoll(install: Install, linkId: string): Answer {
    const link = this.links.get(linkId);
    if (!link || link.install !== install) return json(404, { message: say(install, 'unknownLink') });
    if (link.expired || Date.now() - link.createdAt > this.options.linkTtlMs) {
      link.expired = true;
      return json(410, { message: say(install, 'expired') });
    }
    if (link.token === null) return json(200, { status: 'pending' });
    // The token is handed over once; the link is used up.
    this.links.delete(linkId);
    return json(200, { status: 'confirmed', token: link.token });
  }
}

function say(install: Install, what: keyof typeof MESSAGES): string {
  return MESSAGES[what][install === 'ru' ? 0 : 1];
}

function languageOf(install: Install, query: URLSearchParams): Lang {
  if (install === 'ru') return 'ru';
  const asked = query.get('lang');
  return asked === 'es' || asked === 'ja' ? asked : 'en';
}

function header(request: IncomingMessage, name: string): string | null {
  const value = request.headers[name];
  return typeof value === 'string' ? value : null;
}

function bgReportProblem(report: Record<string, unknown>): string | null {
  if (typeof report.hero !== 'string' || report.hero === '') return 'hero';
  if (
    !Number.isInteger(report.placement) ||
    (report.placement as number) < 1 ||
    (report.placement as number) > 8
  ) {
    return 'placement';
  }
  if (!Array.isArray(report.board)) return 'board';
  if (typeof report.endedAt !== 'string' || Number.isNaN(Date.parse(report.endedAt))) return 'endedAt';
  return null;
}

function hsReportProblem(report: Record<string, unknown>): string | null {
  if (!['win', 'loss', 'tie'].includes(report.result as string)) return 'result';
  if (typeof report.gameType !== 'string') return 'gameType';
  if (typeof report.endedAt !== 'string' || Number.isNaN(Date.parse(report.endedAt))) return 'endedAt';
  return null;
}

async function readBody(request: IncomingMessage): Promise<Buffer> {
  const chunks: Buffer[] = [];
  let size = 0;
  for await (const chunk of request) {
    size += (chunk as Buffer).length;
    if (size > BODY_LIMIT) throw new Error('body too large');
    chunks.push(chunk as Buffer);
  }
  return Buffer.concat(chunks);
}

/** Starts a double; see DoubleOptions. */
export const startServiceDouble = (options?: DoubleOptions) => ServiceDouble.start(options);
