// Small scanners over a range [from, to) of a log line, so the hot paths of the parser read the line in
// place instead of cutting it into pieces or running regular expressions over it.

/**
 * Whether `literal` appears in `text` at `at`. (V8 runs `startsWith` with a position argument many times
 * slower than a backward search that starts at that position.)
 */
export function textAt(text: string, at: number, literal: string): boolean {
  return text.lastIndexOf(literal, at) === at;
}

/** White space as `\s` knows it. */
export function isBlank(code: number): boolean {
  return (
    code === 32 ||
    (code >= 9 && code <= 13) ||
    (code > 127 &&
      (code === 0xa0 ||
        code === 0x1680 ||
        (code >= 0x2000 && code <= 0x200a) ||
        code === 0x2028 ||
        code === 0x2029 ||
        code === 0x202f ||
        code === 0x205f ||
        code === 0x3000 ||
        code === 0xfeff))
  );
}

/** True when the range holds no white space (an empty range too). */
export function noBlank(text: string, from: number, to: number): boolean {
  for (let i = from; i < to; i++) {
    const code = text.charCodeAt(i);
    if ((code <= 32 || code >= 0xa0) && isBlank(code)) return false;
  }
  return true;
}

/** The range's decimal digits as a number, or -1 unless the range is one or more digits only. */
export function digitsValue(text: string, from: number, to: number): number {
  if (from >= to) return -1;
  let value = 0;
  for (let i = from; i < to; i++) {
    const d = text.charCodeAt(i) - 48;
    if (d < 0 || d > 9) return -1;
    value = value * 10 + d;
  }
  return value;
}

/** End of the run of digits that starts at `from` (equal to `from` when there is none). */
export function digitsEnd(text: string, from: number, to: number): number {
  let i = from;
  while (i < to) {
    const c = text.charCodeAt(i);
    if (c < 48 || c > 57) break;
    i++;
  }
  return i;
}

/**
 * The entity id of a bracketed description: the first "id=N" with a blank before it and a blank after
 * its digits (so "cardId=" never counts). -1 when there is none.
 */
export function bracketId(text: string, from: number, to: number): number {
  let at = text.indexOf('id=', from + 1);
  while (at !== -1 && at + 3 < to) {
    if (isBlank(text.charCodeAt(at - 1))) {
      const end = digitsEnd(text, at + 3, to);
      if (end > at + 3 && end < to && isBlank(text.charCodeAt(end))) return digitsValue(text, at + 3, end);
    }
    at = text.indexOf('id=', at + 1);
  }
  return -1;
}

/** A tag value read as a number: missing, empty or non-numeric text reads 0. */
export function numeric(value: string | undefined): number {
  if (value === undefined || value.length === 0) return 0;
  const negative = value.charCodeAt(0) === 45;
  const v = digitsValue(value, negative ? 1 : 0, value.length);
  if (v < 0) return 0;
  return negative ? -v : v;
}

/**
 * For a range "tag=NAME value=VALUE" with a non-blank NAME and a blank-free VALUE running to the end of
 * the range: the index of its " value="; -1 when the range is not that.
 */
export function tagValueAt(text: string, from: number, to: number): number {
  if (
    text.charCodeAt(from) !== 116 /* t */ ||
    text.charCodeAt(from + 1) !== 97 /* a */ ||
    text.charCodeAt(from + 2) !== 103 /* g */ ||
    text.charCodeAt(from + 3) !== 61 /* = */
  )
    return -1;
  const nameStart = from + 4;
  let i = nameStart;
  for (; i < to; i++) {
    const code = text.charCodeAt(i);
    if ((code <= 32 || code >= 0xa0) && isBlank(code)) break;
  }
  if (i === nameStart || i + 7 > to || !textAt(text, i, ' value=')) return -1;
  return noBlank(text, i + 7, to) ? i : -1;
}

/**
 * For a range "ENTITY tag=NAME value=VALUE" (the tail of a TAG_CHANGE line): the index of the " tag="
 * that ends the shortest non-empty entity text after which the rest has that form; -1 when none does.
 */
export function entityTagAt(text: string, from: number, to: number): number {
  let at = text.indexOf(' tag=', from + 1);
  while (at !== -1 && at < to) {
    if (tagValueAt(text, at + 1, to) !== -1) return at;
    at = text.indexOf(' tag=', at + 1);
  }
  return -1;
}
