/**
 * Cuts text that arrives in chunks into lines: the text after the last line break waits for the next
 * chunk, and each complete line loses one trailing "\r".
 */
export class LineSplitter {
  private rest = '';

  constructor(private readonly onLine: (line: string) => void) {}

  push(text: string): void {
    const lines = (this.rest + text).split('\n');
    this.rest = lines.pop()!;
    for (const line of lines) this.onLine(line.endsWith('\r') ? line.slice(0, -1) : line);
  }

  /** Drops the unfinished line (the file started anew). */
  clear(): void {
    this.rest = '';
  }
}
