// Where a particle is born and which way it flies, by the emitter's shape (in the system's space).
import { DEG, type Mat3 } from '../math';
import type { ShapeModule } from '../pack/particle-types';
import { particleRandom } from '../random';
import { ATTR } from './values';

const TAU = Math.PI * 2;

const SPHERE = 0;
const SPHERE_SHELL = 1;
const HEMISPHERE = 2;
const HEMISPHERE_SHELL = 3;
const CONE = 4;
const BOX = 5;
const CONE_SHELL = 7;
const CONE_VOLUME = 8;
const CONE_VOLUME_SHELL = 9;
const CIRCLE = 10;
const CIRCLE_EDGE = 11;
const EDGE = 12;
const BOX_SHELL = 15;
const BOX_EDGE = 16;
const RECTANGLE = 18;

const ARC_LOOP = 1;
const ARC_PING_PONG = 2;
const ARC_BURST_SPREAD = 3;

function arcAngle(
  shape: ShapeModule,
  random: number,
  time: number,
  arcSpeed: number,
  i: number,
  n: number,
): number {
  const arc = shape.arc * DEG;
  let theta: number;
  if (shape.arcMode === ARC_BURST_SPREAD && n > 0) {
    theta = (arc * i) / n;
  } else if (shape.arcMode === ARC_LOOP || shape.arcMode === ARC_PING_PONG) {
    let e = (((Math.max(time, 0) * arcSpeed) % 2) + 2) % 2;
    if (shape.arcMode === ARC_LOOP) e %= 1;
    else if (e > 1) e = 2 - e;
    theta = e * arc;
  } else {
    theta = random * arc;
  }
  if (shape.arcSpread > 0) {
    const step = shape.arcSpread * arc;
    if (step > 0) theta = Math.round(theta / step) * step;
  }
  return theta;
}

/**
 * Samples the shape for the particle born with `seed`: position into out[0..3), direction into out[3..6).
 * `time` is the system's time (for looping arcs); i of n is the particle's place in a burst (n = 0 outside).
 */
export function sampleShape(
  shape: ShapeModule,
  rotation: Mat3,
  seed: number,
  time: number,
  arcSpeed: number,
  i: number,
  n: number,
  out: Float64Array,
): void {
  const p = particleRandom(seed, ATTR.shape);
  const m = particleRandom(seed, ATTR.shape + 1);
  const h = particleRandom(seed, ATTR.shape + 2);
  const type = shape.type;
  const thickness = Math.min(Math.max(shape.radiusThickness, 0), 1);
  let px = 0;
  let py = 0;
  let pz = 0;
  let dx = 0;
  let dy = 0;
  let dz = 1;
  let scaled = true;
  switch (type) {
    case SPHERE:
    case SPHERE_SHELL:
    case HEMISPHERE:
    case HEMISPHERE_SHELL: {
      const z0 = 2 * m - 1;
      const phi = TAU * h;
      const rho = Math.sqrt(Math.max(0, 1 - z0 * z0));
      dx = rho * Math.cos(phi);
      dy = rho * Math.sin(phi);
      dz = type === HEMISPHERE || type === HEMISPHERE_SHELL ? Math.abs(z0) : z0;
      const k = type === SPHERE_SHELL || type === HEMISPHERE_SHELL ? 0 : thickness;
      const inner = (1 - k) ** 3;
      const distance = shape.radius * Math.cbrt(inner + (1 - inner) * p);
      px = dx * distance;
      py = dy * distance;
      pz = dz * distance;
      break;
    }
    case CONE:
    case CONE_SHELL:
    case CONE_VOLUME:
    case CONE_VOLUME_SHELL:
    case CIRCLE:
    case CIRCLE_EDGE: {
      const theta = arcAngle(shape, p, time, arcSpeed, i, n);
      const k = type === CONE_SHELL || type === CONE_VOLUME_SHELL || type === CIRCLE_EDGE ? 0 : thickness;
      const q = Math.sqrt((1 - k) ** 2 + (1 - (1 - k) ** 2) * m);
      const cos = Math.cos(theta);
      const sin = Math.sin(theta);
      px = cos * shape.radius * q;
      py = sin * shape.radius * q;
      if (type === CIRCLE || type === CIRCLE_EDGE) {
        dx = cos;
        dy = sin;
        dz = 0;
      } else {
        const alpha = shape.angle * DEG * q;
        dx = Math.sin(alpha) * cos;
        dy = Math.sin(alpha) * sin;
        dz = Math.cos(alpha);
        if (type === CONE_VOLUME || type === CONE_VOLUME_SHELL) {
          px += dx * shape.length * h;
          py += dy * shape.length * h;
          pz += dz * shape.length * h;
        }
      }
      break;
    }
    case BOX:
    case BOX_SHELL:
    case BOX_EDGE:
      px = (p - 0.5) * shape.scale[0];
      py = (m - 0.5) * shape.scale[1];
      pz = (h - 0.5) * shape.scale[2];
      scaled = false;
      break;
    case EDGE:
      px = (2 * p - 1) * shape.radius;
      dy = 1;
      dz = 0;
      break;
    case RECTANGLE:
      px = (p - 0.5) * shape.scale[0];
      py = (m - 0.5) * shape.scale[1];
      scaled = false;
      break;
    default:
      break;
  }

  const towardsRandom = shape.randomDirection;
  const towardsOutside = shape.sphericalDirection;
  if (towardsRandom !== 0 || towardsOutside !== 0) {
    const rz = 2 * particleRandom(seed, ATTR.shape + 3) - 1;
    const ra = TAU * particleRandom(seed, ATTR.shape + 4);
    const rr = Math.sqrt(Math.max(0, 1 - rz * rz));
    const length = Math.hypot(px, py, pz);
    const ox = length > 0 ? px / length : dx;
    const oy = length > 0 ? py / length : dy;
    const oz = length > 0 ? pz / length : dz;
    dx += (rr * Math.cos(ra) - dx) * towardsRandom + (ox - dx) * towardsOutside;
    dy += (rr * Math.sin(ra) - dy) * towardsRandom + (oy - dy) * towardsOutside;
    dz += (rz - dz) * towardsRandom + (oz - dz) * towardsOutside;
    const norm = Math.hypot(dx, dy, dz);
    if (norm > 0) {
      dx /= norm;
      dy /= norm;
      dz /= norm;
    }
  }

  const spread = shape.randomPosition;
  if (spread !== 0) {
    const amount = spread * particleRandom(seed, ATTR.shape + 5);
    px += (2 * particleRandom(seed, ATTR.shape + 6) - 1) * amount;
    py += (2 * particleRandom(seed, ATTR.shape + 7) - 1) * amount;
    pz += (2 * particleRandom(seed, ATTR.shape + 8) - 1) * amount;
  }

  if (scaled) {
    px *= shape.scale[0];
    py *= shape.scale[1];
    pz *= shape.scale[2];
  }
  const r = rotation;
  out[0] = r[0]! * px + r[3]! * py + r[6]! * pz + shape.position[0];
  out[1] = r[1]! * px + r[4]! * py + r[7]! * pz + shape.position[1];
  out[2] = r[2]! * px + r[5]! * py + r[8]! * pz + shape.position[2];
  out[3] = r[0]! * dx + r[3]! * dy + r[6]! * dz;
  out[4] = r[1]! * dx + r[4]! * dy + r[7]! * dz;
  out[5] = r[2]! * dx + r[5]! * dy + r[8]! * dz;
}
