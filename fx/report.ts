// Debug notes about effect features the player does not reproduce, or data it had to skip. Each kind
// is written once for the life of the document: a pack that plays for hours must not flood the console.
const PREFIX = '[minion-fx] ';

type Sink = (line: string) => void;

const seen = new Set<string>();
let sink: Sink = (line) => console.debug(line);

/** Writes `message` (default: the kind itself) unless this kind was already reported. */
export function reportOnce(kind: string, message: string = kind): void {
  if (seen.has(kind)) return;
  seen.add(kind);
  sink(PREFIX + message);
}

/** Redirects the notes (tests read them); answers the previous sink. Also forgets what was reported. */
export function setReportSink(next: Sink): Sink {
  const previous = sink;
  sink = next;
  seen.clear();
  return previous;
}
