import { beforeEach, describe, expect, it } from 'vitest';
import { installBridgeDouble, type BridgeDouble } from '../../ui/bridge/double';
import { attachTextInputFocus, type FocusOps } from './text-input-focus';

let bridge: BridgeDouble;
const logged = () => bridge.argsOf('app_log');
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

/** A text field and a window that record what was done to them, in order; `fail` names an op that fails. */
function fieldAndWindow(fail?: 'focusable' | 'unfocusable' | 'focus') {
  const steps: string[] = [];
  const field = Object.assign(new EventTarget(), { focus: () => void steps.push('field focus') });
  const ops: FocusOps = {
    async setFocusable(focusable) {
      steps.push(`focusable ${focusable}`);
      if (fail === (focusable ? 'focusable' : 'unfocusable')) throw new Error('окно закрыто');
      return null;
    },
    async focusWindow() {
      steps.push('window focus');
      if (fail === 'focus') throw new Error('фокус не дан');
      return null;
    },
  };
  return { steps, field, ops };
}

beforeEach(() => {
  bridge = installBridgeDouble('overlay', { app_log: () => null });
});

describe('text input in a window that does not take the keyboard', () => {
  it('a press makes the window focusable, focuses the window, then the field; blur gives focus back', async () => {
    const { steps, field, ops } = fieldAndWindow();
    const detach = attachTextInputFocus(field, ops);
    field.dispatchEvent(new Event('pointerdown'));
    await settle();
    expect(steps).toEqual(['focusable true', 'window focus', 'field focus']);
    field.dispatchEvent(new Event('blur'));
    await settle();
    expect(steps.slice(3)).toEqual(['focusable false']);
    expect(logged()).toEqual([]);

    detach();
    field.dispatchEvent(new Event('pointerdown'));
    field.dispatchEvent(new Event('blur'));
    await settle();
    expect(steps).toHaveLength(4);
  });

  it.each([
    ['focusable', 'pointerdown', ['focusable true'], 'поле ввода не получило фокус: окно закрыто'],
    [
      'focus',
      'pointerdown',
      ['focusable true', 'window focus'],
      'поле ввода не получило фокус: фокус не дан',
    ],
    ['unfocusable', 'blur', ['focusable false'], 'окно не вернуло фокус игре: окно закрыто'],
  ] as const)('a failing %s step stops there and is logged', async (fail, event, done, line) => {
    const { steps, field, ops } = fieldAndWindow(fail);
    attachTextInputFocus(field, ops);
    field.dispatchEvent(new Event(event));
    await settle();
    expect(steps).toEqual(done);
    expect(logged()).toEqual([{ level: 'error', text: line }]);
  });
});
