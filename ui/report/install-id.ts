// The install id: a random UUID that names this installation to the service when no account does.
// Made on first need and kept in local storage; it never changes afterwards.

export const INSTALL_KEY = 'vantrel.install';

const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/i;

/** Used only while the document has no local storage. */
let unstored: string | null = null;

export function installId(): string {
  const storage = (globalThis as { localStorage?: Storage }).localStorage;
  const kept = storage?.getItem(INSTALL_KEY) ?? unstored;
  if (kept !== null && UUID_V4.test(kept)) return kept;
  const made = globalThis.crypto.randomUUID();
  if (storage) storage.setItem(INSTALL_KEY, made);
  else unstored = made;
  return made;
}
