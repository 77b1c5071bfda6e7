// Signing in by a code: the service gives a code, the user confirms it on the site in the browser,
// and the program polls until the service hands over the token.
import { computed, ref } from 'vue';
import { writeClipboard } from '../bridge/clipboard';
import { openUrl } from '../bridge/http';
import { t } from '../i18n';
import { connect } from './account';
import { ApiError } from './api';
import { errorNote } from './error-note';
import { linkPoll, linkStart } from './endpoints';
import { loadSites, siteAddress } from './sites';

export const POLL_MS = 2000;

/** The code shown to the user while a flow is under way. */
export const code = ref<string | null>(null);
/** The code is on the clipboard. */
export const copied = ref(false);
export const error = ref('');
/** The sign-in page of the current language's site ("" until the sites are known). */
export const siteUrl = computed(() => {
  const site = siteAddress();
  return site ? `${site}/connect` : '';
});

let linkId: string | null = null;
let flow = 0; // a new number for every start and stop: late answers of an older flow are dropped
let timer: ReturnType<typeof setTimeout> | null = null;

/** Ends the flow under way, if any. */
export function stop(): void {
  flow += 1;
  if (timer !== null) clearTimeout(timer);
  timer = null;
  linkId = null;
  code.value = null;
  copied.value = false;
}

/** Puts the code on the clipboard. */
export async function copy(): Promise<void> {
  const shown = code.value;
  if (!shown) return;
  try {
    await writeClipboard(shown);
    copied.value = true;
  } catch {
    copied.value = false;
    error.value = t('errors.linkCopy');
  }
}

async function openSite(): Promise<void> {
  await loadSites().catch(() => {});
  const url = siteUrl.value;
  try {
    await openUrl(url);
  } catch {
    error.value = t('errors.browser', { url });
  }
}

/** Opens the site again while a code is shown. */
export async function reopen(): Promise<void> {
  if (code.value) await openSite();
}

function schedule(mine: number): void {
  timer = setTimeout(() => void poll(mine), POLL_MS);
}

async function poll(mine: number): Promise<void> {
  timer = null;
  const id = linkId;
  if (mine !== flow || id === null) return;
  try {
    const answer = await linkPoll(id);
    if (mine !== flow) return;
    if (typeof answer?.token === 'string' && answer.token !== '') {
      stop();
      try {
        await connect(answer.token);
      } catch (failure) {
        error.value = errorNote('errors.linkFailed', failure);
      }
      return;
    }
    schedule(mine);
  } catch (failure) {
    if (mine !== flow) return;
    stop();
    error.value =
      failure instanceof ApiError && failure.status === 410
        ? t('errors.linkExpired')
        : errorNote('errors.linkFailed', failure);
  }
}

/** Starts a new flow: asks for a code, shows and copies it, opens the site, then polls. */
export async function start(): Promise<void> {
  stop();
  error.value = '';
  const mine = flow;
  let started;
  try {
    started = await linkStart();
  } catch (failure) {
    if (mine !== flow) return;
    error.value =
      failure instanceof ApiError && failure.status === 429
        ? t('errors.linkTooMany')
        : errorNote('errors.linkStart', failure);
    return;
  }
  if (mine !== flow) return;
  if (typeof started?.linkId !== 'string' || typeof started.userCode !== 'string' || !started.userCode) {
    error.value = errorNote('errors.linkStart', new Error('ответ без linkId или userCode'));
    return;
  }
  linkId = started.linkId;
  code.value = started.userCode;
  schedule(mine);
  await copy();
  if (mine === flow) await openSite();
}
