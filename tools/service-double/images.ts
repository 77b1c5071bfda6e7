// Small generated PNG pictures standing in for the service's card art, icons and renders: one colour
// per name, so that different cards look different on screen. Card and hero art is a portrait: a lit
// figure (head and shoulders) before a sky, so that what shows it reads as a picture of a creature.
import { crc32, deflateSync } from 'node:zlib';
import { hashOf } from './fixtures';

function chunk(type: string, data: Buffer): Buffer {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const check = Buffer.alloc(4);
  check.writeUInt32BE(crc32(body) >>> 0);
  return Buffer.concat([length, body, check]);
}

type Rgb = [number, number, number];

/** A `width` x `height` picture: a colour from `name` with a darker frame. */
export function picture(name: string, width = 64, height = 64): Buffer {
  const hash = hashOf(name);
  const colour: Rgb = [hash & 0xff, (hash >>> 8) & 0xff, (hash >>> 16) & 0xff];
  return png(width, height, (x, y) => {
    const frame = x < 3 || y < 3 || x >= width - 3 || y >= height - 3;
    return frame ? (colour.map((c) => c >> 2) as Rgb) : colour;
  });
}

const mix = (a: Rgb, b: Rgb, t: number): Rgb => a.map((v, i) => Math.round(v + (b[i]! - v) * t)) as Rgb;
const clamp01 = (value: number) => Math.min(1, Math.max(0, value));

/**
 * A square portrait for `name`: a sky in one colour from the name fading to a dark ground, and a figure
 * in another colour, lit from the upper left, with a dark outline.
 */
export function portrait(name: string, size = 128): Buffer {
  const hash = hashOf(name);
  const sky: Rgb = [hash & 0xff, (hash >>> 8) & 0xff, (hash >>> 16) & 0xff];
  const body: Rgb = [255 - sky[1], (hash >>> 24) & 0xff, 255 - sky[0]];
  const light: Rgb = [255, 244, 214];
  const dark: Rgb = [24, 18, 14];
  // The figure in units of the picture's side: a head over a pair of shoulders.
  const shapes = [
    { cx: 0.5, cy: 0.4, rx: 0.17, ry: 0.19 },
    { cx: 0.5, cy: 0.95, rx: 0.36, ry: 0.3 },
  ];
  return png(size, size, (px, py) => {
    const x = (px + 0.5) / size;
    const y = (py + 0.5) / size;
    let inside: { dx: number; dy: number; d: number } | null = null;
    let edge = Infinity;
    for (const { cx, cy, rx, ry } of shapes) {
      const dx = (x - cx) / rx;
      const dy = (y - cy) / ry;
      const d = Math.hypot(dx, dy);
      edge = Math.min(edge, Math.abs(d - 1) * Math.min(rx, ry));
      if (d <= 1 && (inside === null || d < inside.d)) inside = { dx, dy, d };
    }
    if (edge < 0.012) return dark;
    if (inside) {
      // A sphere's shading: brighter towards the upper left, darker at the rim.
      const z = Math.sqrt(Math.max(0, 1 - inside.d * inside.d));
      const lit = clamp01(0.35 + 0.65 * (-0.5 * inside.dx - 0.6 * inside.dy + 0.62 * z));
      return lit > 0.5 ? mix(body, light, (lit - 0.5) * 0.9) : mix(dark, body, lit * 2);
    }
    const glow = clamp01(1 - Math.hypot(x - 0.5, y - 0.35) * 1.6);
    return mix(mix(sky, dark, clamp01(y * 1.1 - 0.1)), light, glow * 0.45);
  });
}

/** An RGB PNG of `width` x `height` with each pixel's colour from `at`. */
function png(width: number, height: number, at: (x: number, y: number) => Rgb): Buffer {
  const rows: Buffer[] = [];
  for (let y = 0; y < height; y += 1) {
    const row = Buffer.alloc(1 + width * 3); // filter byte 0, then RGB
    for (let x = 0; x < width; x += 1) row.set(at(x, y), 1 + x * 3);
    rows.push(row);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8); // 8 bits, RGB, deflate, no filter, not interlaced
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(Buffer.concat(rows))),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}
