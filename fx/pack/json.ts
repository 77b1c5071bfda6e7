// A cursor over parsed JSON that knows where it is, so that every refusal names the pack and the field.

export class FxPackError extends Error {
  constructor(
    readonly pack: string,
    readonly field: string,
    problem: string,
  ) {
    super(`пакет эффекта ${pack}: поле ${field || '(корень)'}: ${problem}`);
    this.name = 'FxPackError';
  }
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export class JsonAt {
  constructor(
    readonly pack: string,
    readonly path: string,
    readonly value: unknown,
  ) {}

  fail(problem: string): never {
    throw new FxPackError(this.pack, this.path, problem);
  }

  /** The field `key` of this object (refused when this is not an object). */
  get(key: string): JsonAt {
    const here = this.object();
    return new JsonAt(this.pack, this.path ? `${this.path}.${key}` : key, here[key]);
  }

  get present(): boolean {
    return this.value !== undefined;
  }

  get presentAndSet(): boolean {
    return this.value !== undefined && this.value !== null;
  }

  object(): Record<string, unknown> {
    if (this.value === undefined) this.fail('нет поля');
    if (!isObject(this.value)) this.fail('ожидался объект');
    return this.value;
  }

  /** The entries of an object, each as a cursor. */
  entries(): [string, JsonAt][] {
    return Object.keys(this.object()).map((key) => [key, this.get(key)]);
  }

  list(): JsonAt[] {
    if (this.value === undefined) this.fail('нет поля');
    if (!Array.isArray(this.value)) this.fail('ожидался список');
    return this.value.map((item, i) => new JsonAt(this.pack, `${this.path}[${i}]`, item));
  }

  /** A list, or an empty one when the field is absent. */
  optList(): JsonAt[] {
    return this.present ? this.list() : [];
  }

  num(fallback?: number): number {
    if (this.value === undefined && fallback !== undefined) return fallback;
    if (this.value === undefined) this.fail('нет поля');
    if (typeof this.value !== 'number' || !Number.isFinite(this.value)) this.fail('ожидалось число');
    return this.value;
  }

  int(fallback?: number): number {
    const n = this.num(fallback);
    if (!Number.isInteger(n)) this.fail('ожидалось целое число');
    return n;
  }

  bool(fallback?: boolean): boolean {
    if (this.value === undefined && fallback !== undefined) return fallback;
    if (this.value === undefined) this.fail('нет поля');
    if (typeof this.value !== 'boolean') this.fail('ожидалось логическое значение');
    return this.value;
  }

  /** A boolean that older exports wrote as 0/1. */
  flag(fallback?: boolean): boolean {
    if (typeof this.value === 'number') return this.value !== 0;
    return this.bool(fallback);
  }

  str(fallback?: string): string {
    if (this.value === undefined && fallback !== undefined) return fallback;
    if (this.value === undefined) this.fail('нет поля');
    if (typeof this.value !== 'string') this.fail('ожидалась строка');
    return this.value;
  }

  /** A list of numbers, of exactly `length` entries when given. */
  nums(length?: number): number[] {
    const items = this.list().map((item) => item.num());
    if (length !== undefined && items.length !== length) this.fail(`ожидалось ${length} чисел`);
    return items;
  }

  /** An index into a list of `count` entries. */
  index(count: number): number {
    const i = this.int();
    if (i < 0 || i >= count) this.fail(`индекс ${i} вне списка из ${count}`);
    return i;
  }

  /** An index, or null when the field is absent or null. */
  optIndex(count: number): number | null {
    return this.presentAndSet ? this.index(count) : null;
  }

  /** An enumeration value among `allowed`. */
  oneOf<T extends number>(allowed: readonly T[], fallback?: T): T {
    const n = this.int(fallback);
    if (!(allowed as readonly number[]).includes(n)) this.fail(`недопустимое значение ${n}`);
    return n as T;
  }
}
