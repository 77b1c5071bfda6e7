// Writes the program's logo with its name (assets/public/logo-full.webp), painted here: a gold diamond
// with a chevron and the name in stroke letters. Drawn at twice the size it is shown at.
// Run it again after changing the drawing: npx tsx tools/logo/make-logo.ts (needs ImageMagick's convert).
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { Picture, clamp01, hex, mix, type Rgb } from '../minion-art/png';

type Point = readonly [number, number];
type Stroke = readonly Point[];

/** The letters on a grid 10 units high; each with its width. */
const GLYPHS: Record<string, { width: number; strokes: Stroke[] }> = {
  V: {
    width: 6,
    strokes: [
      [
        [0, 0],
        [3, 10],
        [6, 0],
      ],
    ],
  },
  A: {
    width: 6,
    strokes: [
      [
        [0, 10],
        [3, 0],
        [6, 10],
      ],
      [
        [1.3, 6.2],
        [4.7, 6.2],
      ],
    ],
  },
  N: {
    width: 5.2,
    strokes: [
      [
        [0, 10],
        [0, 0],
        [5.2, 10],
        [5.2, 0],
      ],
    ],
  },
  T: {
    width: 6,
    strokes: [
      [
        [0, 0],
        [6, 0],
      ],
      [
        [3, 0],
        [3, 10],
      ],
    ],
  },
  R: {
    width: 5,
    strokes: [
      [
        [0, 10],
        [0, 0],
        [3.1, 0],
        [4.4, 0.6],
        [5, 2.5],
        [4.4, 4.4],
        [3.1, 5],
        [0, 5],
      ],
      [
        [2.6, 5],
        [5, 10],
      ],
    ],
  },
  E: {
    width: 4.8,
    strokes: [
      [
        [4.8, 0],
        [0, 0],
        [0, 10],
        [4.8, 10],
      ],
      [
        [0, 5],
        [4, 5],
      ],
    ],
  },
  L: {
    width: 4.6,
    strokes: [
      [
        [0, 0],
        [0, 10],
        [4.6, 10],
      ],
    ],
  },
};

const NAME = 'VANTREL';
const UNIT = 3.2;
const GAP = 2.3;
const STROKE = 5.4;
const HEIGHT = 64;
const TEXT_LEFT = 74;
const TEXT_TOP = 16;

function segmentDistance(x: number, y: number, a: Point, b: Point): number {
  const [ax, ay] = a;
  const [bx, by] = b;
  const dx = bx - ax;
  const dy = by - ay;
  const t = clamp01(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy || 1));
  return Math.hypot(x - (ax + t * dx), y - (ay + t * dy));
}

function strokeDistance(x: number, y: number, strokes: readonly Stroke[]): number {
  let best = Infinity;
  for (const stroke of strokes) {
    for (let i = 1; i < stroke.length; i += 1)
      best = Math.min(best, segmentDistance(x, y, stroke[i - 1]!, stroke[i]!));
  }
  return best;
}

/** The name's strokes in picture pixels, and the width it takes. */
function layoutName(): { strokes: Stroke[]; right: number } {
  const strokes: Stroke[] = [];
  let left = 0;
  for (const letter of NAME) {
    const glyph = GLYPHS[letter]!;
    for (const stroke of glyph.strokes) {
      strokes.push(stroke.map(([gx, gy]) => [TEXT_LEFT + (left + gx) * UNIT, TEXT_TOP + gy * UNIT] as const));
    }
    left += glyph.width + GAP;
  }
  return { strokes, right: TEXT_LEFT + (left - GAP) * UNIT };
}

const GOLD_TOP = hex('#f5bf3a');
const GOLD_BOTTOM = hex('#b9851c');
const INK = hex('#15110a');
const TEXT = hex('#e9ecf1');
const rgba = (c: Rgb, a: number) => [c[0], c[1], c[2], a] as const;

const name = layoutName();
const width = Math.ceil(name.right + STROKE / 2 + 4);
const picture = new Picture(width, HEIGHT);

// The emblem: a diamond, lit from above, with a dark chevron.
const centre: Point = [32, 32];
const chevron: Stroke[] = [
  [
    [21, 23],
    [32, 43],
    [43, 23],
  ],
];
picture.paint((x, y) => {
  const diamond = (Math.abs(x - centre[0]) + Math.abs(y - centre[1]) - 29) / Math.SQRT2;
  const cover = clamp01(0.5 - diamond);
  if (cover <= 0) return null;
  return rgba(mix(GOLD_TOP, GOLD_BOTTOM, clamp01((y - 4) / 56)), cover);
});
picture.paint((x, y) => {
  const cover = clamp01(0.5 - (strokeDistance(x, y, chevron) - 3.4));
  return cover > 0 ? rgba(INK, cover) : null;
});
picture.paint((x, y) => {
  const cover = clamp01(0.5 - (strokeDistance(x, y, name.strokes) - STROKE / 2));
  return cover > 0 ? rgba(TEXT, cover) : null;
});

const out = fileURLToPath(new URL('../../assets/public/logo-full.webp', import.meta.url));
execFileSync('convert', ['png:-', '-define', 'webp:lossless=true', '-strip', out], { input: picture.png() });
console.log(`${out}: ${width}×${HEIGHT}`);
