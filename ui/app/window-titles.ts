import type { MessageKey } from '../i18n';

/** The catalogue name of an overlay window, by label ("buff-<kind>" windows share one). */
export function windowTitleKey(label: string): MessageKey | undefined {
  if (label.startsWith('buff-')) return 'windows.turnBuffs';
  const titles: Record<string, MessageKey> = {
    overlay: 'windows.panel',
    lobby: 'windows.lobby',
    history: 'windows.history',
    combat: 'windows.combat',
    oppboard: 'windows.oppboard',
    turn: 'windows.turn',
    board: 'windows.marks',
    'damage-me': 'windows.damageMe',
    'damage-opponent': 'windows.damageOpponent',
  };
  return titles[label];
}
