/**
 * One copy of each tag name and each long tag value (card ids, enum names) the log repeats. A value read
 * from the log is a slice of its line, and through it of the whole chunk the line came in; keeping the
 * shared copy instead lets the chunk go. (V8 copies short slices anyway: only longer ones are looked up.)
 */
export class TagNames {
  private readonly known = new Map<string, string>();

  tag(name: string): string {
    return this.shared(name);
  }

  value(value: string): string {
    return value.length < SHORT_COPIED ? value : this.shared(value);
  }

  private shared(text: string): string {
    const known = this.known.get(text);
    if (known !== undefined) return known;
    const copy = freshCopy(text);
    this.known.set(copy, copy);
    return copy;
  }
}

/** Below this length V8 copies a substring instead of pointing into its parent. */
const SHORT_COPIED = 13;

/** A string of its own, not a view into a longer one. */
function freshCopy(text: string): string {
  return text.length < SHORT_COPIED ? text : JSON.parse(JSON.stringify(text));
}
