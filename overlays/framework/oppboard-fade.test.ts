import { afterEach, describe, expect, it, vi } from 'vitest';
import { installBridgeDouble } from '../../ui/bridge/double';
import { fadeUnderOppBoard } from './oppboard-fade';
import { windowLabel } from '../../ui/bridge';

afterEach(() => vi.restoreAllMocks());

describe('fading under the opponent board strip', () => {
  it('fades the whole page to 30 % while the strip shows and clears it when it hides', () => {
    const bridge = installBridgeDouble('lobby');
    const page = { style: { opacity: '' } };
    fadeUnderOppBoard(page);
    const seen: string[] = [];
    for (const shown of [true, false, true, null, true]) {
      bridge.deliver('oppboard-shown', shown, 'oppboard');
      seen.push(page.style.opacity);
    }
    expect(seen).toEqual(['0.3', '', '0.3', '', '0.3']);
  });

  it('the strip itself never fades', () => {
    const bridge = installBridgeDouble('oppboard');
    const page = { style: { opacity: '' } };
    fadeUnderOppBoard(page);
    bridge.deliver('oppboard-shown', true, 'oppboard');
    expect(page.style.opacity).toBe('');
  });

  it('a failed subscription is written to the console and the page stays as it is', () => {
    installBridgeDouble('combat');
    const console = vi.spyOn(globalThis.console, 'error').mockImplementation(() => {});
    const page = { style: { opacity: '' } };
    const failure = new Error('нет моста');
    fadeUnderOppBoard(page, {
      label: windowLabel,
      listen: () => {
        throw failure;
      },
    });
    expect(console).toHaveBeenCalledWith('Нет подписки на полосу стола соперника:', failure);
    expect(page.style.opacity).toBe('');
  });
});
