// The request function of the service's web API and its one error type.
import { gotNoAnswer, httpRequest, type HttpResponse } from '../bridge/http';
import { install, t, type Install } from '../i18n';
import { appLog, errorMessage } from '../app/program-log';
import { apiBase, loadSites } from './sites';

/** The credential of a signed-in request; it also picks the install the request goes to. */
export interface Account {
  token: string;
  install: Install;
}

/** A failure of the service: `status` is 0 when the service did not answer. */
export class ApiError extends Error {
  constructor(
    readonly status: number,
    message: string,
  ) {
    super(message);
    this.name = 'ApiError';
  }
}

export interface RequestOptions {
  account?: Account | null;
  method?: string;
  /** Whole-request time limit in milliseconds. */
  timeout?: number;
  etag?: string | null;
  /** Sent JSON-encoded. */
  body?: unknown;
}

export const DEFAULT_TIMEOUT = 15_000;

/**
 * Sends `path` (query included) to the API base of the account's install, else of the current one.
 * Resolves with the response for 2xx and 304; fails with ApiError for other statuses and, with status
 * 0 and the offline text, when the service did not answer in time; other failures are passed on.
 */
export async function request(path: string, options: RequestOptions = {}): Promise<HttpResponse> {
  const { account, method = 'GET', timeout = DEFAULT_TIMEOUT, etag, body } = options;
  const headers: Record<string, string> = {};
  if (account) headers.Authorization = `Bearer ${account.token}`;
  if (etag) headers['If-None-Match'] = etag;
  if (body !== undefined) headers['Content-Type'] = 'application/json';

  const controller = new AbortController();
  let timedOut = false;
  const timer = setTimeout(() => {
    timedOut = true;
    controller.abort();
  }, timeout);
  let response: HttpResponse;
  try {
    const sites = await loadSites();
    response = await httpRequest({
      method,
      url: apiBase(sites, account?.install ?? install()) + path,
      headers,
      ...(body === undefined ? {} : { body: JSON.stringify(body) }),
      signal: controller.signal,
    });
  } catch (error) {
    const text = errorMessage(error);
    if (timedOut || gotNoAnswer(error)) {
      void appLog('warn', `${method} ${path}: нет ответа сервера: ${text}`);
      throw new ApiError(0, t('errors.offline'));
    }
    throw error;
  } finally {
    clearTimeout(timer);
  }

  const { status } = response;
  if ((status >= 200 && status < 300) || status === 304) return response;
  let message = `Сервер ответил ${status}`;
  try {
    const parsed: unknown = JSON.parse(response.body);
    if (
      parsed &&
      typeof parsed === 'object' &&
      typeof (parsed as { message?: unknown }).message === 'string'
    ) {
      message = (parsed as { message: string }).message;
    }
  } catch {
    // a body that is not JSON says nothing more than the status
  }
  throw new ApiError(status, message);
}

/** The decoded body of a request; a body that is not JSON fails with the decoder's error. */
export async function getJson<T>(path: string, account?: Account | null, method = 'GET'): Promise<T> {
  const response = await request(path, { account, method });
  return JSON.parse(response.body) as T;
}

/** Sends `body` and ignores the answer's body. */
export async function post(
  path: string,
  body: unknown,
  account?: Account | null,
  timeout?: number,
): Promise<void> {
  await request(path, { method: 'POST', body, account, timeout });
}

export interface Tagged<T> {
  data: T;
  etag: string | null;
}

/** A conditional get: null when the service answers 304 (the copy with `etag` is current). */
export async function conditionalGet<T>(
  path: string,
  etag: string | null,
  timeout: number,
): Promise<Tagged<T> | null> {
  const response = await request(path, { etag, timeout });
  if (response.status === 304) return null;
  return { data: JSON.parse(response.body) as T, etag: response.headers.etag ?? null };
}

/** Whether a failure may pass when tried again: anything but a client error other than 429. */
export function worthRetrying(error: unknown): boolean {
  return !(error instanceof ApiError && error.status >= 400 && error.status <= 499 && error.status !== 429);
}
