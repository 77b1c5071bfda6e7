// The back end's commands by name: what each takes and what it answers. The answer is checked when it
// arrives, so a caller gets the type it was promised or a CommandError, never an unchecked cast.
import { CommandError, invoke } from './index';

/** Checks that a value has the type T; `what` words the expected shape for the error. */
export interface Check<T> {
  (value: unknown): value is T;
  readonly what: string;
}

function check<T>(what: string, test: (value: unknown) => boolean): Check<T> {
  return Object.assign((value: unknown): value is T => test(value), { what });
}

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

export const nothing = check<null>('null', (v) => v === null);
export const text = check<string>('текст', (v) => typeof v === 'string');
export const flag = check<boolean>('true или false', (v) => typeof v === 'boolean');
export const count = check<number>('целое число от 0', (v) => Number.isSafeInteger(v) && (v as number) >= 0);
/** Any JSON value: for answers whose shape belongs to the module that reads them. */
export const json = check<unknown>('JSON', () => true);

export function nullable<T>(inner: Check<T>): Check<T | null> {
  return check(`${inner.what} или null`, (v) => v === null || inner(v));
}

export function listOf<T>(inner: Check<T>): Check<T[]> {
  return check(`список (${inner.what})`, (v) => Array.isArray(v) && v.every((item) => inner(item)));
}

/** An object with at least these keys of these types (other keys pass). */
export function record<T extends Record<string, unknown>>(fields: { [K in keyof T]: Check<T[K]> }): Check<T> {
  const what = `{${Object.entries(fields as Record<string, Check<unknown>>)
    .map(([key, inner]) => `${key}: ${inner.what}`)
    .join(', ')}}`;
  return check(
    what,
    (v) =>
      isRecord(v) &&
      Object.entries(fields as Record<string, Check<unknown>>).every(([key, inner]) => inner(v[key])),
  );
}

const chunk = record({ text, offset: count, reset: flag });
const named = record({ name: text, code: text });

interface Command<Args, Result> {
  readonly result: Check<Result>;
  /** Carries the argument type only. */
  readonly args?: Args;
}
const command = <Args extends object, Result>(result: Check<Result>): Command<Args, Result> => ({ result });

type Empty = Record<string, never>;

/** A newer release the updater found: its handle for download and install, and the service's manifest. */
export interface UpdateOffer {
  rid: number;
  currentVersion: string;
  version: string;
  date?: string;
  body?: string;
  rawJson: Record<string, unknown>;
}
const updateOffer = check<UpdateOffer>(
  '{rid, currentVersion, version, rawJson}',
  (v) =>
    isRecord(v) &&
    count(v.rid) &&
    text(v.currentVersion) &&
    text(v.version) &&
    (v.date === undefined || text(v.date)) &&
    (v.body === undefined || text(v.body)) &&
    isRecord(v.rawJson),
);
type LogChunk = { text: string; offset: number; reset: boolean };

/** Every command of the back end (src/**\/*_commands.cpp), with its arguments and its answer. */
export const COMMANDS = {
  app_log: command<{ level: string; text: string }, null>(nothing),
  app_crashed_last_time: command<Empty, boolean>(flag),
  store_read: command<{ name: string }, string | null>(nullable(text)),
  store_write: command<{ name: string; json: string }, null>(nothing),
  token_get: command<{ intl?: boolean }, string | null>(nullable(text)),
  token_set: command<{ token: string; intl?: boolean }, null>(nothing),
  token_forget: command<{ intl?: boolean }, null>(nothing),
  tray_texts: command<{ show: string; quit: string }, null>(nothing),
  local_storage_clear: command<Empty, null>(nothing),

  game_window: command<Empty, unknown>(json),
  raise_overlays: command<Empty, unknown>(json),
  fit_overlay: command<{ width: number; height: number; left?: boolean }, null>(nothing),

  log_config_ensure: command<Empty, { fixed: string[]; errors: string[] }>(
    record({ fixed: listOf(text), errors: listOf(text) }),
  ),
  log_config_restart_needed: command<Empty, boolean>(flag),
  latest_power_log: command<Empty, string | null>(nullable(text)),
  power_log_entry: command<{ path: string }, { offset: number; spectator: string | null }>(
    record({ offset: count, spectator: nullable(text) }),
  ),
  read_log: command<{ path: string; offset: number; max: number }, LogChunk>(chunk),
  read_loading_screen: command<{ powerLog: string; offset: number; max: number }, LogChunk | null>(
    nullable(chunk),
  ),
  deck_picks: command<{ powerLog: string }, { time: string; name: string; code: string }[]>(
    listOf(record({ time: text, name: text, code: text })),
  ),
  selected_deck: command<{ powerLog: string }, { name: string; code: string } | null>(nullable(named)),
  feedback_logs: command<{ powerLog?: string | null }, { name: string; text: string }[]>(
    listOf(record({ name: text, text })),
  ),

  update_check: command<{ intl?: boolean; lang?: string | null }, UpdateOffer | null>(nullable(updateOffer)),
  update_download: command<{ rid: number }, null>(nothing),
  update_install: command<{ rid: number }, null>(nothing),
  update_release: command<{ rid: number }, null>(nothing),

  memory_set_enabled: command<{ enabled: boolean }, null>(nothing),
  memory_game_covers: command<Empty, unknown>(json),
  memory_leaderboard_hover: command<Empty, string | null>(nullable(text)),
  memory_lobby: command<Empty, unknown>(json),
  memory_decks: command<Empty, unknown>(json),
  memory_collection: command<Empty, unknown>(json),
  memory_ranks: command<Empty, unknown>(json),
  memory_rating: command<Empty, unknown>(json),
  memory_account: command<Empty, unknown>(json),
  memory_probe: command<Empty, unknown>(json),
};

export type CommandName = keyof typeof COMMANDS;
export type ArgsOf<K extends CommandName> = NonNullable<(typeof COMMANDS)[K]['args']>;
export type ResultOf<K extends CommandName> =
  (typeof COMMANDS)[K]['result'] extends Check<infer R> ? R : never;

/**
 * Runs a command of the table. Rejects with the back end's CommandError, or with a CommandError of code
 * "bad_message" when the answer is not what the table promises.
 */
export async function call<K extends CommandName>(
  name: K,
  ...args: Record<string, never> extends ArgsOf<K> ? [ArgsOf<K>?] : [ArgsOf<K>]
): Promise<ResultOf<K>> {
  const answer = await invoke(name, (args[0] ?? {}) as Record<string, unknown>);
  const expected = COMMANDS[name].result as Check<ResultOf<K>>;
  if (!expected(answer)) {
    throw new CommandError(name, `Неверный ответ команды ${name}: нужно ${expected.what}`, 'bad_message');
  }
  return answer;
}
