// Every endpoint of the service's API, and the addresses of its images.
import { install } from '../i18n';
import { conditionalGet, getJson, post, type Account, type Tagged } from './api';
import { apiBase, knownSites, languageParam } from './sites';

const enc = encodeURIComponent;

function withParam(path: string, separator: '?' | '&'): string {
  const param = languageParam();
  return param ? `${path}${separator}${param}` : path;
}

/** The user of `/app/me`; `name` is what the program shows. */
export interface ServiceUser {
  name: string;
  [field: string]: unknown;
}

export interface LinkStart {
  linkId: string;
  userCode: string;
}

/** While pending the answer has no `token`. */
export interface LinkPoll {
  token?: unknown;
  [field: string]: unknown;
}

export const me = (account: Account) => getJson<ServiceUser>('/app/me', account);
export const linkStart = () => getJson<LinkStart>('/app/link', null, 'POST');
export const linkPoll = (linkId: string) => getJson<LinkPoll>(`/app/link/${enc(linkId)}`);

export const reportGame = (account: Account, report: object) => post('/app/games', report, account);
export const reportHsGame = (account: Account, report: object) => post('/app/hs-games', report, account);
export const reportAnonGame = (report: object, installId: string) =>
  post('/app/anon/games', { ...report, installId });
export const reportAnonHsGame = (report: object, installId: string) =>
  post('/app/anon/hs-games', { ...report, installId });
export const reportProfile = (account: Account, profile: object) => post('/app/profile', profile, account);
export const reportCollection = (account: Account, collection: { cards: unknown; decks: unknown }) =>
  post('/app/collection', collection, account);

/** The greeting; `crashed` is sent only when the last run crashed. */
export function hello(installId: string, version: string, crashed: boolean, account: Account | null) {
  return post('/app/hello', { installId, version, ...(crashed ? { crashed: true } : {}) }, account);
}

export interface Feedback {
  message: string;
  contact?: string;
  version: string;
  installId: string;
  attachments: unknown;
}

export function feedback(account: Account, sent: Feedback) {
  const { message, contact, version, installId, attachments } = sent;
  return post(
    '/app/feedback',
    { message, ...(contact ? { contact } : {}), version, installId, attachments },
    account,
    60_000,
  );
}

export function mulligan<T = unknown>(deck: string, heroClass: string, opponentClass?: string | null) {
  let path = `/std/mulligan?deck=${enc(deck)}&class=${enc(heroClass)}`;
  if (opponentClass) path += `&vs=${enc(opponentClass)}`;
  return getJson<T>(withParam(path, '&'));
}

export function lobbyRatings<T = unknown>(accountHi: string, names: readonly string[], duo: boolean) {
  const path = `/bg/lobby-ratings?hi=${enc(accountHi)}&names=${enc(names.join(','))}`;
  return getJson<T>(duo ? `${path}&mode=duo` : path);
}

/** Paths of the three cached documents (they depend on the UI language). */
export const packPath = () => withParam('/app/pack?mmr=100', '&');
export const cardsPath = () => withParam('/app/cards', '?');
export const flagsPath = () => '/app/flags';

export const fetchPack = <T>(etag: string | null): Promise<Tagged<T> | null> =>
  conditionalGet<T>(packPath(), etag, 60_000);
export const fetchCards = <T>(etag: string | null): Promise<Tagged<T> | null> =>
  conditionalGet<T>(cardsPath(), etag, 60_000);
export const fetchFlags = <T>(etag: string | null): Promise<Tagged<T> | null> =>
  conditionalGet<T>(flagsPath(), etag, 15_000);

// Images live on the current install's API base. Until the back end has named the sites they are ""
// (a reactive caller gets the address as soon as they are known).
function image(path: string): string {
  const known = knownSites();
  return known ? apiBase(known, install()) + path : '';
}

export const cardArtUrl = (cardId: string) => image(`/bg/assets/cards/${enc(cardId)}.jpg`);
export const tribeIconUrl = (name: string) => image(`/bg/assets/tribes/${enc(name)}`);
export const iconUrl = (name: string) => image(`/bg/assets/icons/${enc(name)}`);
export const heroArtUrl = (cardId: string) => image(`/bg/assets/heroes/${enc(cardId)}.jpg`);
export const tileUrl = (cardId: string) => image(`/bg/assets/tiles/${enc(cardId)}.png`);
export const cardRenderUrl = (cardId: string) =>
  image(withParam(`/bg/assets/renders/${enc(cardId)}.png`, '?'));
