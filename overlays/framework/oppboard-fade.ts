// While the opponent board strip shows, every other overlay fades so the strip reads clearly over them.
import { listen, windowLabel } from '../../ui/bridge';

export const OPPBOARD_SHOWN = 'oppboard-shown';
export const FADED_OPACITY = '0.3';

export interface FadeBridge {
  label(): string;
  listen(event: string, listener: (payload: unknown) => void): () => void;
}

/** Fades `page` (the whole document) while the strip shows; the strip's own window never fades. */
export function fadeUnderOppBoard(
  page: { style: { opacity: string } } = document.documentElement,
  bridge: FadeBridge = { label: windowLabel, listen },
): () => void {
  try {
    if (bridge.label() === 'oppboard') return () => {};
    return bridge.listen(OPPBOARD_SHOWN, (shown) => {
      page.style.opacity = shown === true ? FADED_OPACITY : '';
    });
  } catch (error) {
    console.error('Нет подписки на полосу стола соперника:', error);
    return () => {};
  }
}
