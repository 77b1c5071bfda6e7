/**
 * Cuts text that arrives in chunks into lines: the text after the last line break waits for the next
 * chunk, and each complete line loses one trailing "\r".
 */
export class LineSplitter {
  private rest = '';

  /** The lines completed by `text`, in order. */
  push(text: string): string[] {
    const lines = (this.rest + text).split('\n');
    this.rest = lines.pop()!;
    for (let i = 0; i < lines.length; i++) {
      const line = lines[i]!;
      if (line.endsWith('\r')) lines[i] = line.slice(0, -1);
    }
    return lines;
  }

  /** Drops the unfinished line (the file started anew). */
  clear(): void {
    this.rest = '';
  }
}
