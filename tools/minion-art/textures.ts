// The effect packs' own small textures, painted procedurally.
import { clamp01, ellipse, Picture, smooth, valueNoise } from './png';

function square(
  size: number,
  shader: (u: number, v: number) => [number, number, number, number] | null,
): Buffer {
  const p = new Picture(size, size);
  p.paint((x, y) => shader(x / size, y / size));
  return p.png();
}

/** Soft round glow, white. */
const glow = () =>
  square(64, (u, v) => {
    const d = Math.hypot(u - 0.5, v - 0.5) * 2;
    const a = Math.pow(clamp01(1 - d), 2);
    return a > 0 ? [1, 1, 1, a] : null;
  });

/** Four-pointed star with a bright core. */
const spark = () =>
  square(32, (u, v) => {
    const x = Math.abs(u - 0.5) * 2;
    const y = Math.abs(v - 0.5) * 2;
    const core = Math.pow(clamp01(1 - Math.hypot(x, y)), 3);
    const rays = clamp01(1 - x * 8) * clamp01(1 - y) + clamp01(1 - y * 8) * clamp01(1 - x);
    const a = clamp01(core * 1.5 + rays * 0.8);
    return a > 0 ? [1, 1, 1, a] : null;
  });

/** The ring texture's size, its ellipse's radii (pixels) and its half width (a share of the radii). */
export const RING = { w: 128, h: 160, rx: 56, ry: 72, halfWidth: 1 / 7 };

/** A soft elliptic ring that hugs the card frame when stretched over it. */
const ring = () => {
  const p = new Picture(RING.w, RING.h);
  p.paint((x, y) => {
    const d = ellipse(x, y, RING.w / 2, RING.h / 2, RING.rx, RING.ry) - 1;
    const a = Math.pow(clamp01(1 - Math.abs(d) / RING.halfWidth), 2);
    return a > 0 ? [1, 1, 1, a] : null;
  });
  return p.png();
};

/** Curved streaks around the centre, thinning out to nothing in the middle. */
const swirl = () =>
  square(128, (u, v) => {
    const dx = u - 0.5;
    const dy = v - 0.5;
    const r = Math.hypot(dx, dy) * 2;
    const angle = Math.atan2(dy, dx);
    const arms = Math.pow(0.5 + 0.5 * Math.cos(angle * 3 + r * 7), 6);
    const band = smooth(0.6, 0.8, r) * (1 - smooth(0.92, 1, r));
    const a = clamp01(arms * band);
    return a > 0 ? [1, 1, 1, a] : null;
  });

/** Horizontal wind streaks that tile. */
const streaks = () =>
  square(64, (u, v) => {
    const n = valueNoise(u * 2, v * 16, 16, 3);
    const a = Math.pow(n, 3);
    return [1, 1, 1, a];
  });

/** Smoke filling an oval that covers the card. */
const smoke = () =>
  square(128, (u, v) => {
    const edge = 1 - smooth(0.7, 1, Math.hypot(u - 0.5, v - 0.5) * 2);
    if (edge <= 0) return null;
    let n = 0;
    let amp = 0.5;
    for (let o = 0; o < 4; o += 1) {
      const f = 4 << o;
      n += valueNoise(u * f, v * f, f, 7 + o) * amp;
      amp /= 2;
    }
    const a = clamp01((n - 0.2) * 1.6) * edge;
    return [0.85, 0.82, 0.95, a];
  });

/** Frost over the card: crystal cracks and a frosted rim. */
const frost = () => {
  const p = new Picture(128, 160);
  p.paint((x, y) => {
    const u = x / 128;
    const v = y / 160;
    const d = ellipse(x, y, 64, 80, 62, 78);
    if (d > 1) return null;
    const rim = smooth(0.55, 1, d);
    const cells = valueNoise(u * 9, v * 9, 9, 21);
    const crack = clamp01(1 - Math.abs(cells - 0.5) * 14);
    const a = clamp01(0.18 + rim * 0.65 + crack * 0.45) * clamp01((1 - d) * 40);
    return [0.85, 0.95, 1, a];
  });
  return p.png();
};

export const TEXTURES: Record<string, () => Buffer> = {
  'glow.png': glow,
  'spark.png': spark,
  'ring.png': ring,
  'swirl.png': swirl,
  'streaks.png': streaks,
  'smoke.png': smoke,
  'frost.png': frost,
};
