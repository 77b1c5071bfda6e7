// The desktop's clipboard, written by the back end: a page may write it only during a click, and a
// text such as the sign-in code arrives after the click is over.
import { postToShell } from './http';

export async function writeClipboard(text: string): Promise<void> {
  await postToShell({ kind: 'clipboard-write', text });
}
