// The connection status of the main window: one line saying how the program stands with the game, and the
// lines of what went wrong below it.
import { t } from '../i18n';
import type { BgState } from '../game/bg/bg-types';

export type Tone = 'good' | 'bad' | 'muted';

export interface StatusLine {
  tone: Tone;
  title: string;
  note: string;
}

export interface StatusInputs {
  feedError: string;
  watchError: string;
  running: boolean;
  /** The game runs and its window is shown (not minimised). */
  shown: boolean;
  logCapped: boolean;
  state: BgState | null;
}

/** The first line that applies. */
export function statusLine(s: StatusInputs): StatusLine {
  if (s.feedError) return { tone: 'bad', title: t('status.logUnreadable'), note: s.feedError };
  if (s.watchError) return { tone: 'bad', title: t('status.noGameWindow'), note: s.watchError };
  if (!s.running) return { tone: 'muted', title: t('status.notRunning'), note: t('status.notRunningNote') };
  if (!s.shown) return { tone: 'muted', title: t('status.minimized'), note: t('status.minimizedNote') };
  if (s.logCapped) return { tone: 'bad', title: t('status.logCapped'), note: t('status.logCappedNote') };
  const state = s.state;
  if (state && state.active && !state.spectating && state.phase !== 'over') {
    const note =
      state.phase === 'hero-select' ? t('status.heroSelect') : t('status.turn', { turn: state.turn });
    return { tone: 'good', title: t('status.connected'), note };
  }
  return { tone: 'good', title: t('status.connected'), note: t('status.connectedNote') };
}

export interface StatusExtras {
  logRestartNeeded: boolean;
  logSettingsError: string | null;
  matchError: string;
  profileError: string;
  rankError: string;
  historyError: string;
  packStatus: string;
}

export interface ExtraLine {
  kind: 'notice' | 'error' | 'pack';
  text: string;
}

/** The lines below the status, each only when present, in the order they are shown. */
export function extraLines(e: StatusExtras): ExtraLine[] {
  const lines: ExtraLine[] = [];
  if (e.logRestartNeeded) lines.push({ kind: 'notice', text: t('status.logConfigUpdated') });
  for (const text of [e.logSettingsError, e.matchError, e.profileError, e.rankError, e.historyError]) {
    if (text) lines.push({ kind: 'error', text });
  }
  if (e.packStatus) lines.push({ kind: 'pack', text: e.packStatus });
  return lines;
}
