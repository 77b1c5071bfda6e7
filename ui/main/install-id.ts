// This install's id: a UUID v4 kept in local storage, made at the first ask.
export const INSTALL_ID_KEY = 'vantrel.install';

const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/i;

export function installId(storage: Storage = globalThis.localStorage): string {
  const stored = storage.getItem(INSTALL_ID_KEY);
  if (stored !== null && UUID_V4.test(stored)) return stored;
  const made = crypto.randomUUID();
  storage.setItem(INSTALL_ID_KEY, made);
  return made;
}
