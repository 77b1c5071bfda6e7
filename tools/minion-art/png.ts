// A minimal RGBA PNG writer and a float image to paint into, for the program's generated art.
import { deflateSync } from 'node:zlib';

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes: Uint8Array): number {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff]! ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type: string, data: Uint8Array): Buffer {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

/** Straight-alpha RGBA image with channels 0–1. */
export class Picture {
  readonly data: Float32Array;
  constructor(
    readonly width: number,
    readonly height: number,
  ) {
    this.data = new Float32Array(width * height * 4);
  }

  /** Paints every pixel whose shader answers a colour, over what is there ("over" compositing). */
  paint(shader: (x: number, y: number) => readonly [number, number, number, number] | null): void {
    for (let y = 0; y < this.height; y += 1) {
      for (let x = 0; x < this.width; x += 1) {
        const c = shader(x + 0.5, y + 0.5);
        if (!c || c[3] <= 0) continue;
        const i = (y * this.width + x) * 4;
        const a = Math.min(1, c[3]);
        const under = this.data[i + 3]!;
        const out = a + under * (1 - a);
        for (let k = 0; k < 3; k += 1) {
          const mixed = (c[k]! * a + this.data[i + k]! * under * (1 - a)) / (out || 1);
          this.data[i + k] = Math.min(1, Math.max(0, mixed));
        }
        this.data[i + 3] = out;
      }
    }
  }

  png(): Buffer {
    const raw = Buffer.alloc((this.width * 4 + 1) * this.height);
    for (let y = 0; y < this.height; y += 1) {
      raw[y * (this.width * 4 + 1)] = 0;
      for (let x = 0; x < this.width * 4; x += 1) {
        raw[y * (this.width * 4 + 1) + 1 + x] = Math.round(this.data[y * this.width * 4 + x]! * 255);
      }
    }
    const header = Buffer.alloc(13);
    header.writeUInt32BE(this.width, 0);
    header.writeUInt32BE(this.height, 4);
    header.set([8, 6, 0, 0, 0], 8);
    return Buffer.concat([
      Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
      chunk('IHDR', header),
      chunk('IDAT', deflateSync(raw, { level: 9 })),
      chunk('IEND', new Uint8Array(0)),
    ]);
  }
}

export const clamp01 = (v: number) => Math.min(1, Math.max(0, v));
export const smooth = (e0: number, e1: number, v: number) => {
  const t = clamp01((v - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
};

/** Distance-like value of an ellipse: < 1 inside, scaled so that 1 px ≈ 1 / min radius. */
export function ellipse(x: number, y: number, cx: number, cy: number, rx: number, ry: number): number {
  return Math.hypot((x - cx) / rx, (y - cy) / ry);
}

/** Coverage of the inside of an ellipse, anti-aliased over about a pixel. */
export function inEllipse(x: number, y: number, cx: number, cy: number, rx: number, ry: number): number {
  const d = (ellipse(x, y, cx, cy, rx, ry) - 1) * Math.min(rx, ry);
  return clamp01(0.5 - d);
}

/** Coverage of a disc. */
export function inDisc(x: number, y: number, cx: number, cy: number, r: number): number {
  return clamp01(0.5 - (Math.hypot(x - cx, y - cy) - r));
}

export type Rgb = readonly [number, number, number];

export function mix(a: Rgb, b: Rgb, t: number): Rgb {
  return [a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t];
}

export function hex(value: string): Rgb {
  const n = Number.parseInt(value.slice(1), 16);
  return [((n >> 16) & 255) / 255, ((n >> 8) & 255) / 255, (n & 255) / 255];
}

/** Smooth value noise in 0–1, tiling with the given period. */
export function valueNoise(x: number, y: number, period: number, seed: number): number {
  const hash = (i: number, j: number) => {
    const ii = ((i % period) + period) % period;
    const jj = ((j % period) + period) % period;
    let h = (ii * 374761393 + jj * 668265263 + seed * 144665) | 0;
    h = Math.imul(h ^ (h >>> 13), 1274126177);
    return ((h ^ (h >>> 16)) >>> 0) / 4294967295;
  };
  const i = Math.floor(x);
  const j = Math.floor(y);
  const fx = x - i;
  const fy = y - j;
  const sx = fx * fx * (3 - 2 * fx);
  const sy = fy * fy * (3 - 2 * fy);
  const a = hash(i, j) + (hash(i + 1, j) - hash(i, j)) * sx;
  const b = hash(i, j + 1) + (hash(i + 1, j + 1) - hash(i, j + 1)) * sx;
  return a + (b - a) * sy;
}
