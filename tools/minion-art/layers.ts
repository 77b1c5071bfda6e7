// The minion tile's layer images, 300×350 each: the portrait's ellipse is centred at (152, 164) with
// radii 87×120, the attack gem at (90, 243) and the health gem at (212, 243); keyword marks sit at the
// bottom centre.
import { clamp01, ellipse, hex, inDisc, inEllipse, mix, Picture, smooth, type Rgb } from './png';

const W = 300;
const H = 350;
const CX = 152;
const CY = 164;
const RX = 87;
const RY = 120;
const ATTACK: [number, number] = [90, 243];
const HEALTH: [number, number] = [212, 243];
const MARK: [number, number] = [152, 300];

type Layer = (picture: Picture) => void;

/** The frame ring around the portrait. */
function frame(light: Rgb, dark: Rgb): Layer {
  return (p) =>
    p.paint((x, y) => {
      const outer = inEllipse(x, y, CX, CY, RX + 13, RY + 13);
      const inner = inEllipse(x, y, CX, CY, RX - 1, RY - 1);
      const cover = outer * (1 - inner);
      if (cover <= 0) return null;
      const d = ellipse(x, y, CX, CY, RX + 6, RY + 6);
      const bevel = clamp01(1 - Math.abs(d - 1) * 14);
      const shade = 0.45 + 0.55 * clamp01((CY + RY - y) / (2 * RY));
      const c = mix(dark, light, bevel * shade);
      return [c[0], c[1], c[2], cover];
    });
}

/** The taunt shield behind the card: a wide plate with a point at the bottom. */
function shield(light: Rgb, dark: Rgb): Layer {
  return (p) =>
    p.paint((x, y) => {
      const body = inEllipse(x, y, CX, CY - 6, RX + 40, RY + 34);
      const point = clamp01(Math.min(y - (CY + 60), 0.5 - (Math.abs(x - CX) - (CY + RY + 62 - y) * 0.9)));
      const cover = Math.max(body, y > CY + 60 ? point : 0);
      if (cover <= 0) return null;
      const rim = clamp01(1.2 - Math.abs(ellipse(x, y, CX, CY - 6, RX + 34, RY + 28) - 1) * 18);
      const c = mix(dark, light, 0.35 + 0.65 * Math.max(rim, clamp01((CY + RY - y) / (3 * RY))));
      return [c[0], c[1], c[2], cover];
    });
}

function gem(at: [number, number], light: Rgb, dark: Rgb, drop: boolean): Layer {
  return (p) =>
    p.paint((x, y) => {
      const r = 33;
      let cover = inDisc(x, y, at[0], at[1], r);
      if (drop) {
        const tip = clamp01(0.5 - (Math.abs(x - at[0]) - (y - (at[1] - r - 16)) * 0.62));
        cover = Math.max(cover, y < at[1] ? tip * (y > at[1] - r - 16 ? 1 : 0) : 0);
      }
      if (cover <= 0) return null;
      const edge = inDisc(x, y, at[0], at[1], r - 4);
      const glow = clamp01(1 - Math.hypot(x - at[0] + 10, y - at[1] + 12) / (r * 1.3));
      const inside = mix(dark, light, glow);
      const c = mix(hex('#2a2118'), inside, edge);
      return [c[0], c[1], c[2], cover];
    });
}

function stats(): Layer {
  return (p) => {
    gem(ATTACK, hex('#ffe27a'), hex('#c98a12'), false)(p);
    gem(HEALTH, hex('#ff7a6a'), hex('#a8121a'), true)(p);
  };
}

/** A small round badge at the bottom centre with a symbol drawn by `symbol` (coverage 0–1). */
function badge(fill: Rgb, symbol: (dx: number, dy: number) => number, ink: Rgb = hex('#f4f1e8')): Layer {
  return (p) =>
    p.paint((x, y) => {
      const cover = inDisc(x, y, MARK[0], MARK[1], 22);
      if (cover <= 0) return null;
      const ring = 1 - inDisc(x, y, MARK[0], MARK[1], 19);
      const s = symbol(x - MARK[0], y - MARK[1]);
      const base = mix(fill, hex('#1b1510'), ring * 0.8);
      const c = mix(base, ink, s);
      return [c[0], c[1], c[2], cover];
    });
}

const disc = (dx: number, dy: number, cx: number, cy: number, r: number) => inDisc(dx, dy, cx, cy, r);

/** A drop: a disc with a point on top. */
function dropShape(dx: number, dy: number): number {
  const round = disc(dx, dy, 0, 4, 8);
  const tip = dy < 4 && dy > -13 ? clamp01(0.5 - (Math.abs(dx) - (dy + 13) * 0.5)) : 0;
  return Math.max(round, tip);
}

function skull(dx: number, dy: number): number {
  const head = Math.max(disc(dx, dy, 0, -2, 10), dy > 2 && dy < 12 && Math.abs(dx) < 6 ? 1 : 0);
  const holes = Math.max(disc(dx, dy, -4, -2, 3), disc(dx, dy, 4, -2, 3));
  return clamp01(head - holes);
}

function flag(dx: number, dy: number): number {
  const pole = Math.abs(dx + 8) < 1.5 && dy > -13 && dy < 13 ? 1 : 0;
  const cloth = dx > -7 && dx < 10 && dy > -12 && dy < 1 - Math.abs(dx - 1) * 0.1 ? 1 : 0;
  return Math.max(pole, cloth);
}

/** A soft glow hugging the frame. */
function halo(color: Rgb, strength: number, width: number): Layer {
  return (p) =>
    p.paint((x, y) => {
      const d = ellipse(x, y, CX, CY, RX + 12, RY + 12) - 1;
      const a = d < 0 ? smooth(-0.25, 0, d) : 1 - smooth(0, width, d);
      if (a <= 0) return null;
      return [color[0], color[1], color[2], a * strength];
    });
}

function divineShield(): Layer {
  return (p) =>
    p.paint((x, y) => {
      const d = ellipse(x, y, CX, CY, RX + 26, RY + 24);
      if (d > 1.02) return null;
      const cover = clamp01((1.02 - d) * 60);
      const rim = Math.pow(clamp01(d), 6);
      const c = mix(hex('#fff3b0'), hex('#ffd23c'), rim);
      return [c[0], c[1], c[2], cover * (0.18 + 0.7 * rim)];
    });
}

function triple(): Layer {
  return (p) =>
    p.paint((x, y) => {
      let cover = 0;
      let shade = 0;
      for (let k = 0; k < 3; k += 1) {
        const ox = 70 + k * 35;
        const oy = 120 - k * 25;
        const inCard = x > ox && x < ox + 110 && y > oy && y < oy + 160 ? 1 : 0;
        if (inCard) {
          cover = 1;
          shade = k;
        }
      }
      const arrow =
        (y > 210 && y < 300 && Math.abs(x - 150) < 18) ||
        (y > 160 && y <= 215 && Math.abs(x - 150) < (y - 160) * 0.95)
          ? 1
          : 0;
      if (arrow) return [0.45, 0.95, 0.4, 1];
      if (!cover) return null;
      const c = mix(hex('#7a5a2c'), hex('#e8c070'), shade / 2);
      return [c[0], c[1], c[2], 1];
    });
}

export const LAYERS: Record<string, Layer> = {
  'border.png': frame(hex('#b9a78a'), hex('#4a3a28')),
  'border_premium.png': frame(hex('#ffe9a0'), hex('#9a6a10')),
  'taunt.png': shield(hex('#a9a9a9'), hex('#3d3d3d')),
  'taunt_premium.png': shield(hex('#ffe08a'), hex('#7a5410')),
  'stats.png': stats(),
  'divine-shield.png': divineShield(),
  'reborn.png': halo(hex('#7ff3ff'), 0.55, 0.12),
  'deathrattle.png': badge(hex('#3a3a48'), skull),
  'rally.png': badge(hex('#a23a2a'), flag),
  'poisonous.png': badge(hex('#2f7d2a'), dropShape, hex('#b8ff8a')),
  'venomous.png': badge(hex('#6a2a8a'), dropShape, hex('#f0b8ff')),
  'triple.png': triple(),
};

export function drawLayer(name: string): Buffer {
  const picture = new Picture(W, H);
  LAYERS[name]!(picture);
  return picture.png();
}
