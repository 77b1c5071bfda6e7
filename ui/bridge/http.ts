// Requests the back end makes for the document (only to the service's sites), the service's site
// addresses, and the user's browser.
import { currentTransport } from './index';
import { BridgeError, bridgeError, type BridgeMessage } from './transport';

export interface HttpRequest {
  method: string;
  url: string;
  headers?: Record<string, string>;
  body?: string;
  /** Aborting cancels the request; the call then rejects at once with the cancel text. */
  signal?: AbortSignal;
}

export interface HttpResponse {
  status: number;
  /** Header names in lower case; repeated headers joined with ", ". */
  headers: Record<string, string>;
  body: string;
}

/** The service's two sites as this run of the program names them. */
export interface ServiceSites {
  ru: string;
  intl: string;
}

/** The text of a request that was cancelled, as the back end also words it. */
export const CANCELLED_TEXT = 'Запрос отменён';

const cancelled = () => new BridgeError('cancelled', CANCELLED_TEXT);
const failure = bridgeError;

/** Whether a request failed without any answer of the server (no connection, cancelled, timed out). */
export function gotNoAnswer(error: unknown): boolean {
  return error instanceof BridgeError && (error.code === 'no_answer' || error.code === 'cancelled');
}

let counter = 0;

/**
 * Sends one request through the back end. Resolves with the response whatever its status; rejects
 * with a BridgeError when there is no response (refused address, no connection, cancelled).
 */
export async function httpRequest(request: HttpRequest): Promise<HttpResponse> {
  const { signal } = request;
  if (signal?.aborted) throw cancelled();
  counter += 1;
  const id = `${counter}-${globalThis.crypto.randomUUID()}`;
  const transport = currentTransport();
  const sent = transport.post({
    kind: 'http',
    id,
    method: request.method,
    url: request.url,
    headers: request.headers ?? {},
    ...(request.body === undefined ? {} : { body: request.body }),
  }) as Promise<HttpResponse>;
  if (!signal) return sent.catch((error: unknown) => Promise.reject(failure(error)));

  return new Promise<HttpResponse>((resolve, reject) => {
    const onAbort = () => {
      void transport.post({ kind: 'http-cancel', id }).catch(() => {});
      reject(cancelled());
    };
    signal.addEventListener('abort', onAbort, { once: true });
    sent.then(
      (response) => {
        signal.removeEventListener('abort', onAbort);
        resolve(response);
      },
      (error: unknown) => {
        signal.removeEventListener('abort', onAbort);
        reject(failure(error));
      },
    );
  });
}

/** Sends one message to the back end; a failure arrives as a BridgeError with the back end's code and text. */
export async function postToShell(message: BridgeMessage): Promise<unknown> {
  try {
    return await currentTransport().post(message);
  } catch (error) {
    throw failure(error);
  }
}

/** Opens an http(s) address in the user's default browser. */
export async function openUrl(url: string): Promise<void> {
  await postToShell({ kind: 'open-url', url });
}

/** Asks the back end for the service's site addresses. */
export async function fetchServiceSites(): Promise<ServiceSites> {
  return (await postToShell({ kind: 'service-sites' })) as ServiceSites;
}
