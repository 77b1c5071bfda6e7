// The signed-in account: finding and checking the stored token, keeping one install's token in the
// vault, forgetting a token the service rejects.
import { computed, ref, shallowRef } from 'vue';
import { appLog, errorMessage } from '../app/program-log';
import { call } from '../bridge/commands';
import { install as currentInstall, type Install } from '../i18n';
import { ApiError, type Account } from './api';
import { me, type ServiceUser } from './endpoints';

/** Where an older version kept the (ru) token. */
export const LEGACY_TOKEN_KEY = 'vantrel.token';

/** The user of the current account once checked, else null. */
export const user = shallowRef<ServiceUser | null>(null);
const checks = ref(0);
/** A connection is being checked. */
export const checking = computed(() => checks.value > 0);

let current: Account | null = null;
let ready: Promise<void> | null = null;

const vaultArgs = (which: Install) => (which === 'intl' ? { intl: true } : {});
const otherInstall = (which: Install): Install => (which === 'ru' ? 'intl' : 'ru');
const searchOrder = (): Install[] => [currentInstall(), otherInstall(currentInstall())];

async function findStored(): Promise<Account | null> {
  for (const which of searchOrder()) {
    const token = await call('token_get', vaultArgs(which));
    if (token !== null && token !== '') return { token, install: which };
  }
  return null;
}

/**
 * A removed value stays in the storage's database file until the back end drops the file; everything else
 * the documents keep there (install id, pins, cached packs, older settings not yet moved) is written back.
 */
async function dropStorageFileKeeping(storage: Storage): Promise<void> {
  const kept = new Map<string, string>();
  for (let index = 0; index < storage.length; index += 1) {
    const key = storage.key(index);
    const value = key === null ? null : storage.getItem(key);
    if (key !== null && value !== null) kept.set(key, value);
  }
  try {
    await call('local_storage_clear', {});
  } catch (error) {
    void appLog('warn', `Старый токен остался в файле локального хранилища: ${errorMessage(error)}`);
    return;
  }
  for (const [key, value] of kept) if (storage.getItem(key) === null) storage.setItem(key, value);
}

/** Once per document, awaited by every operation: moves an old token into the vault, finds the stored one. */
function initialise(): Promise<void> {
  ready ??= (async () => {
    const legacy = globalThis.localStorage?.getItem(LEGACY_TOKEN_KEY);
    if (legacy) {
      await call('token_set', { token: legacy });
      globalThis.localStorage.removeItem(LEGACY_TOKEN_KEY);
      await dropStorageFileKeeping(globalThis.localStorage);
    }
    current = await findStored();
  })().catch((error: unknown) => {
    ready = null; // tried again by the next operation
    throw error;
  });
  return ready;
}

async function withChecking<T>(work: () => Promise<T>): Promise<T> {
  checks.value += 1;
  try {
    return await work();
  } finally {
    checks.value -= 1;
  }
}

/** The current account (not checked again), or null. */
export async function account(): Promise<Account | null> {
  await initialise();
  return current;
}

/**
 * Removes `target`'s token from the vault (default: the current account), unless a newer sign-in
 * replaced it with another token of the same install.
 */
export async function forget(target?: Account | null): Promise<void> {
  await initialise();
  const gone = target ?? current;
  if (!gone) return;
  if (current && current.install === gone.install && current.token !== gone.token) return;
  await call('token_forget', vaultArgs(gone.install));
  if (current?.install === gone.install) {
    current = null;
    user.value = null;
  }
}

/**
 * Checks `token` with the service and keeps it as the account of `which`; the other install's token is
 * removed. A 401 forgets it; every failure before the token is kept is passed on.
 */
export function connect(token: string, which: Install = currentInstall()): Promise<ServiceUser> {
  return withChecking(async () => {
    await initialise();
    const checked: Account = { token, install: which };
    let answer: ServiceUser;
    try {
      answer = await me(checked);
    } catch (error) {
      if (error instanceof ApiError && error.status === 401) await forget(checked);
      throw error;
    }
    // Signed in only once the token is kept: a vault failure must not show an account that is gone
    // at the next start.
    await call('token_set', { token, ...vaultArgs(which) });
    user.value = answer;
    current = checked;
    // The sign-in has succeeded by now; a leftover token of the other install is only tidied away, and
    // the next connect tries again.
    try {
      await call('token_forget', vaultArgs(otherInstall(which)));
    } catch (error) {
      void appLog('warn', `Токен другой установки не удалён: ${errorMessage(error)}`);
    }
    return answer;
  });
}

/**
 * At start: checks the stored token; a rejected one is forgotten and the next stored one tried. Any
 * other failure ends it (the token stays for the next start).
 */
export function restore(): Promise<void> {
  return withChecking(async () => {
    await initialise();
    const tried = new Set<string>();
    while (current && !tried.has(`${current.install}\n${current.token}`)) {
      tried.add(`${current.install}\n${current.token}`);
      try {
        await connect(current.token, current.install);
        return;
      } catch (error) {
        if (!(error instanceof ApiError && error.status === 401)) throw error;
        current = await findStored();
      }
    }
  });
}
