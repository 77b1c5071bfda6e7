// The install id: a random UUID that names this installation to the service when no account does.
// Made on first need and kept in local storage; it never changes afterwards.

export const INSTALL_KEY = 'vantrel.install';

/** Used only while the document has no local storage. */
let unstored: string | null = null;

export function installId(): string {
  const storage = (globalThis as { localStorage?: Storage }).localStorage;
  const kept = storage?.getItem(INSTALL_KEY) ?? unstored;
  // An id kept by an older version stays whatever its form: the service knows this install by it.
  if (kept !== null && kept !== '') return kept;
  const made = globalThis.crypto.randomUUID();
  if (storage) storage.setItem(INSTALL_KEY, made);
  else unstored = made;
  return made;
}
