// The one way documents read the running game's memory. Two switches close it: the user's machine-local
// one and the service's "game-memory" feature switch; while either is off every read answers null at once
// without asking the back end.
import { call, type CommandName, type ResultOf } from '../bridge/commands';
import { featureSwitches } from './service-data';

/** Local-storage key of the local switch: reading is on unless it holds exactly "0". */
export const MEMORY_SWITCH_KEY = 'vantrel.memory';
/** The service's feature switch that turns all memory reading off. */
export const MEMORY_FEATURE = 'game-memory';

function localSwitchOn(): boolean {
  const storage = (globalThis as { localStorage?: Storage }).localStorage;
  return storage?.getItem(MEMORY_SWITCH_KEY) !== '0';
}

let readAtStart: boolean | null = null;
let told: Promise<void> | null = null;
let answered = false;
const inFlight = new Map<CommandName, Promise<unknown>>();

/** The local switch as read when the document started the gate. */
export function enabled(): boolean {
  return readAtStart ?? localSwitchOn();
}

/**
 * At document start: reads the local switch and tells the back end whether reading is allowed. Reads wait
 * for the answer. Answers the same promise when called again.
 */
export function startMemoryGate(): Promise<void> {
  if (told) return told;
  readAtStart = localSwitchOn();
  told = call('memory_set_enabled', { enabled: readAtStart }).then(
    () => void (answered = true),
    (error: unknown) => {
      answered = true;
      throw error;
    },
  );
  return told;
}

/** The back end has answered this document's `memory_set_enabled`. */
export const gateAnswered = (): boolean => answered;

/** Whether a read would reach the back end now. */
export function memoryOpen(): boolean {
  return localSwitchOn() && !featureSwitches().disabled.value.has(MEMORY_FEATURE);
}

type MemoryRead =
  | 'memory_account'
  | 'memory_rating'
  | 'memory_ranks'
  | 'memory_collection'
  | 'memory_decks'
  | 'memory_lobby'
  | 'memory_game_covers'
  | 'memory_leaderboard_hover';

/** Sends `name` unless the gate is closed (null then); a second call while one runs shares its answer. */
async function read<K extends MemoryRead>(name: K): Promise<ResultOf<K> | null> {
  if (!memoryOpen()) return null;
  const running = inFlight.get(name);
  if (running) return running as Promise<ResultOf<K>>;
  const sent = (async () => {
    // The back end refuses reads until it has been told; its answer, not its success, is what is awaited.
    await startMemoryGate().catch(() => {});
    return (call as (command: MemoryRead) => Promise<unknown>)(name);
  })();
  inFlight.set(name, sent);
  try {
    return (await sent) as ResultOf<K>;
  } finally {
    inFlight.delete(name);
  }
}

export const account = () => read('memory_account');
export const rating = () => read('memory_rating');
export const ranks = () => read('memory_ranks');
export const collection = () => read('memory_collection');
export const decks = () => read('memory_decks');
export const lobby = () => read('memory_lobby');
export const gameCovers = () => read('memory_game_covers');
export const leaderboardHover = () => read('memory_leaderboard_hover');

export type RankFormat = 'wild' | 'standard' | 'twist';

export interface RankEntry {
  format: RankFormat;
  starLevel: number;
  stars: number;
  legendRank: number;
}

const FORMATS: Readonly<Record<number, RankFormat>> = { 1: 'wild', 2: 'standard', 4: 'twist' };

/** The `memory_ranks` entries of the three formats with a star level above 0, in their order. */
export function mapRanks(entries: unknown): RankEntry[] {
  if (!Array.isArray(entries)) return [];
  const mapped: RankEntry[] = [];
  for (const entry of entries as Record<string, unknown>[]) {
    if (typeof entry !== 'object' || entry === null) continue;
    const format = typeof entry.format === 'number' ? FORMATS[entry.format] : undefined;
    const { starLevel, stars, legendRank } = entry;
    if (!format || typeof starLevel !== 'number' || starLevel <= 0) continue;
    mapped.push({
      format,
      starLevel,
      stars: typeof stars === 'number' ? stars : 0,
      legendRank: typeof legendRank === 'number' ? legendRank : 0,
    });
  }
  return mapped;
}
