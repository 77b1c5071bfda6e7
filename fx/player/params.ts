// Reads a state-machine action's parameters: literal values, `{node}` references and `{var}` references
// to the machine's variables.
import type { FxValue } from '../pack/types';

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** The variable name of a `{var}` reference; null when it is not one or names nothing. */
export function varRef(value: FxValue): string | null {
  if (!isObject(value) || typeof value.var !== 'string' || value.var === '') return null;
  return value.var;
}

/** The truth of a value as a condition. */
export function truth(value: FxValue): boolean {
  if (typeof value === 'boolean') return value;
  if (typeof value === 'number') return value !== 0;
  if (typeof value === 'string') return value !== '';
  return value !== null && value !== undefined;
}

function colorOf(value: FxValue): number[] | null {
  if (Array.isArray(value) && value.length >= 4 && value.every((v) => typeof v === 'number')) {
    return (value as number[]).slice(0, 4);
  }
  if (isObject(value) && ['r', 'g', 'b', 'a'].every((c) => typeof value[c] === 'number')) {
    return [value.r, value.g, value.b, value.a] as number[];
  }
  return null;
}

export class ActionParams {
  constructor(
    readonly raw: Readonly<Record<string, FxValue>>,
    readonly vars: Map<string, FxValue>,
  ) {}

  has(name: string): boolean {
    return this.resolve(name) !== undefined;
  }

  /** The value, with a variable reference replaced by the variable (undefined when unset or missing). */
  resolve(name: string): FxValue {
    const value = this.raw[name];
    if (!isObject(value) || !('var' in value)) return value;
    const ref = varRef(value);
    return ref === null ? undefined : this.vars.get(ref);
  }

  /** A number; a reference to a missing variable reads 0; anything else not a number gives `fallback`. */
  number(name: string, fallback: number): number;
  number(name: string, fallback: null): number | null;
  number(name: string, fallback: number | null): number | null {
    const value = this.raw[name];
    if (typeof value === 'number') return value;
    const ref = varRef(value);
    if (ref === null) return fallback;
    const held = this.vars.get(ref);
    if (typeof held === 'number') return held;
    return held === undefined ? 0 : fallback;
  }

  bool(name: string, fallback: boolean): boolean {
    const value = this.raw[name];
    if (typeof value === 'boolean') return value;
    const ref = varRef(value);
    return ref === null ? fallback : truth(this.vars.get(ref));
  }

  text(name: string): string | null {
    const value = this.resolve(name);
    return typeof value === 'string' && value !== '' ? value : null;
  }

  /** An event name; empty or null is none. */
  event(name: string): string | null {
    const value = this.raw[name];
    return typeof value === 'string' && value !== '' ? value : null;
  }

  /** A node index from a `{node}` reference, directly or held by a variable. */
  node(name: string): number | null {
    const value = this.resolve(name);
    return isObject(value) && typeof value.node === 'number' ? value.node : null;
  }

  /** The variable a result is stored in. */
  target(name: string): string | null {
    return varRef(this.raw[name]);
  }

  color(name: string): number[] | null {
    return colorOf(this.resolve(name));
  }

  numbers(name: string): number[] | null {
    const value = this.resolve(name);
    return Array.isArray(value) && value.every((v) => typeof v === 'number') ? (value as number[]) : null;
  }
}
