import { invoke } from '../../bridge';

/** A piece of a log file as the back end reads it. */
export interface LogChunk {
  /** The file started anew and was read from its beginning. */
  reset: boolean;
  /** The byte offset after `text`. */
  offset: number;
  text: string;
}

export interface LastGameEntry {
  /** Byte offset where the log's last game begins. */
  offset: number;
  /** A line with a spectator marker when that game is watched. */
  spectator: string | null;
}

/** The game's log files, read through the back end. */
export interface LogSource {
  latestPowerLog(): Promise<string | null>;
  powerLogEntry(path: string): Promise<LastGameEntry>;
  readLog(path: string, offset: number, max: number): Promise<LogChunk>;
  /** Null when the Power log's folder has no LoadingScreen.log. */
  readLoadingScreen(powerLog: string, offset: number, max: number): Promise<LogChunk | null>;
}

/** The back end's log commands. */
export const bridgeLogSource: LogSource = {
  latestPowerLog: () => invoke<string | null>('latest_power_log'),
  powerLogEntry: (path) => invoke<LastGameEntry>('power_log_entry', { path }),
  readLog: (path, offset, max) => invoke<LogChunk>('read_log', { path, offset, max }),
  readLoadingScreen: (powerLog, offset, max) =>
    invoke<LogChunk | null>('read_loading_screen', { powerLog, offset, max }),
};
