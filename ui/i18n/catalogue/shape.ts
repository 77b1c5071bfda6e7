import type { ru } from './ru';

/** The message tree every language fills: the Russian catalogue's groups and keys, texts as strings. */
export type Catalogue = typeof ru;

type KeysOf<T> = {
  [K in keyof T & string]: T[K] extends string ? K : `${K}.${KeysOf<T[K]>}`;
}[keyof T & string];

/** A message key as views write it: "group.key", e.g. "status.connected" or "errors.gameRead.rating". */
export type MessageKey = KeysOf<Catalogue>;
