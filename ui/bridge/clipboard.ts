// The desktop's clipboard, written by the back end: a page may write it only during a click, and a
// text such as the sign-in code arrives after the click is over.
import { currentTransport } from './index';

export async function writeClipboard(text: string): Promise<void> {
  try {
    await currentTransport().post({ kind: 'clipboard-write', text });
  } catch (error) {
    throw error instanceof Error ? error : new Error(String(error));
  }
}
