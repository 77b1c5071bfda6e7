// Overlay windows never take the keyboard from the game, so a text field has to ask for it: a press on
// the field makes its window focusable and focuses the window and then the field; when the field loses
// focus the window gives the keyboard back to the game.
import type { ObjectDirective } from 'vue';
import { appLog, errorMessage } from '../../ui/app/program-log';
import { focusWindow, setFocusable } from '../../ui/bridge/window';

export interface FocusOps {
  setFocusable(focusable: boolean): Promise<unknown>;
  focusWindow(): Promise<unknown>;
}

const windowOps: FocusOps = { setFocusable, focusWindow };

/** What a text field needs here: to be focused and to be told about presses and focus loss. */
export type FocusField = Pick<HTMLElement, 'focus' | 'addEventListener' | 'removeEventListener'>;

/** On a press: the window becomes focusable, takes the focus, then hands it to the field. */
export async function takeKeyboard(
  field: Pick<HTMLElement, 'focus'>,
  ops: FocusOps = windowOps,
): Promise<void> {
  try {
    await ops.setFocusable(true);
    await ops.focusWindow();
    field.focus();
  } catch (error) {
    await appLog('error', `поле ввода не получило фокус: ${errorMessage(error)}`);
  }
}

/** When the field loses focus: the window stops taking the keyboard, which goes back to the game. */
export async function giveKeyboardBack(ops: FocusOps = windowOps): Promise<void> {
  try {
    await ops.setFocusable(false);
  } catch (error) {
    await appLog('error', `окно не вернуло фокус игре: ${errorMessage(error)}`);
  }
}

const attached = new WeakMap<FocusField, () => void>();

/** Wires a field to take and return the keyboard; answers the undo. */
export function attachTextInputFocus(field: FocusField, ops: FocusOps = windowOps): () => void {
  const press = () => void takeKeyboard(field, ops);
  const blur = () => void giveKeyboardBack(ops);
  field.addEventListener('pointerdown', press);
  field.addEventListener('blur', blur);
  return () => {
    field.removeEventListener('pointerdown', press);
    field.removeEventListener('blur', blur);
  };
}

/** `v-text-input-focus` on an input of an overlay screen. */
export const vTextInputFocus: ObjectDirective<HTMLElement> = {
  mounted(field) {
    attached.set(field, attachTextInputFocus(field));
  },
  beforeUnmount(field) {
    attached.get(field)?.();
    attached.delete(field);
  },
};
