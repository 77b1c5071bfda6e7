// Turns a system's particles into the vertices the renderer draws: 12 floats per vertex (position 3,
// normal 3, UV 2, colour 4) in world space, and a 32-bit index list sized for the system's capacity.
import { rotationFromEuler } from '../math';
import { particleRandom } from '../random';
import type { FxParticleSystem } from './system';
import { ATTR, particleColor, particleValue } from './values';

export const VERTEX_FLOATS = 12;

const STRETCHED = 1;
const VERTICAL_BILLBOARD = 3;
const ALIGN_VIEW = 0;
const ALIGN_LOCAL = 2;
const MIN_DIRECTION = 1e-6;

const QUAD_INDEXES = [0, 2, 1, 0, 3, 2];

/** Vertices and indexes per particle for this system's render mode. */
function perParticle(sys: FxParticleSystem): { vertices: number; indexes: number } {
  const mesh = sys.mesh;
  return mesh ? { vertices: mesh.vertexCount, indexes: mesh.sub[0]!.length } : { vertices: 4, indexes: 6 };
}

// Sizes the buffers for the capacity; the index list is rebuilt (and versioned) only when it grows.
function ensureBuffers(sys: FxParticleSystem): void {
  if (sys.indexCapacity === sys.capacity) return;
  const per = perParticle(sys);
  sys.vertices = new Float32Array(sys.capacity * per.vertices * VERTEX_FLOATS);
  const indexes = new Uint32Array(sys.capacity * per.indexes);
  const pattern = sys.mesh ? sys.mesh.sub[0]! : QUAD_INDEXES;
  for (let p = 0; p < sys.capacity; p += 1) {
    for (let i = 0; i < per.indexes; i += 1) indexes[p * per.indexes + i] = pattern[i]! + p * per.vertices;
  }
  sys.indexes = indexes;
  sys.indexCapacity = sys.capacity;
  sys.indexVersion += 1;
}

const color = new Float64Array(4);
const tint = new Float64Array(4);
const turn = new Float64Array(9);

/** Fills the system's vertex array; answers the number of indexes to draw. */
export function buildVertices(sys: FxParticleSystem): number {
  ensureBuffers(sys);
  const out = sys.vertices;
  const record = sys.record;
  const renderer = sys.renderer;
  const sheet = record.sheet;
  const sizeModule = record.size;
  const local = !record.worldSpace;
  const M = sys.M;
  const S = sys.S;
  const flipU = Math.max(renderer.flipU, sheet?.flipU ?? 0);
  const flipV = Math.max(renderer.flipV, sheet?.flipV ?? 0);
  const per = perParticle(sys);

  for (let k = 0; k < sys.count; k += 1) {
    const seed = sys.seed[k]!;
    const v = sys.age[k]! / sys.life[k]!;
    const o = k * 3;

    for (let c = 0; c < 4; c += 1) color[c] = sys.color[k * 4 + c]!;
    if (record.color) {
      particleColor(record.color, v, seed, ATTR.colorOverLifetime, tint);
      for (let c = 0; c < 4; c += 1) color[c] = color[c]! * tint[c]!;
    }

    let fx = 1;
    let fy = 1;
    let fz = 1;
    if (sizeModule) {
      fx = fy = fz = particleValue(sizeModule.x, v, seed, ATTR.sizeOverLifetime);
      if (sizeModule.separateAxes) {
        fy = particleValue(sizeModule.y, v, seed, ATTR.sizeOverLifetime + 1);
        fz = particleValue(sizeModule.z, v, seed, ATTR.sizeOverLifetime + 2);
      }
    }
    const sx = sys.size[o]! * fx;
    const sy = sys.size[o + 1]! * fy;
    const sz = sys.size[o + 2]! * fz;

    let left = 0;
    let bottom = 0;
    let width = 1;
    let height = 1;
    if (sheet) {
      const tx = sheet.tilesX;
      const ty = sheet.tilesY;
      const frames = sheet.singleRow ? tx : tx * ty;
      const over = particleValue(sheet.frameOverTime, (v * sheet.cycles) % 1, seed, ATTR.sheetFrame);
      const first = particleValue(sheet.startFrame, 0, seed, ATTR.sheetStartFrame);
      let frame = ((Math.floor((over + first) * frames) % frames) + frames) % frames;
      if (sheet.singleRow) {
        const row = sheet.randomRow ? Math.floor(particleRandom(seed, ATTR.sheetRow) * ty) : sheet.rowIndex;
        frame += tx * row;
      }
      width = 1 / tx;
      height = 1 / ty;
      left = (frame % tx) / tx;
      bottom = 1 - (Math.floor(frame / tx) + 1) / ty;
    }
    if (flipU > 0 && particleRandom(seed, ATTR.flipU) < flipU) {
      left += width;
      width = -width;
    }
    if (flipV > 0 && particleRandom(seed, ATTR.flipV) < flipV) {
      bottom += height;
      height = -height;
    }

    const lx = sys.pos[o]!;
    const ly = sys.pos[o + 1]!;
    const lz = sys.pos[o + 2]!;
    let px = lx;
    let py = ly;
    let pz = lz;
    if (local) {
      px = M[0]! * lx + M[4]! * ly + M[8]! * lz + M[12]!;
      py = M[1]! * lx + M[5]! * ly + M[9]! * lz + M[13]!;
      pz = M[2]! * lx + M[6]! * ly + M[10]! * lz + M[14]!;
    }

    let at = k * per.vertices * VERTEX_FLOATS;
    if (sys.mesh) {
      const mesh = sys.mesh;
      rotationFromEuler(turn, sys.rot[o]!, sys.rot[o + 1]!, sys.rot[o + 2]!);
      const inLocalFrame = renderer.alignment === ALIGN_LOCAL && local;
      const facesCamera = renderer.alignment === ALIGN_VIEW;
      for (let j = 0; j < mesh.vertexCount; j += 1) {
        const mx = mesh.pos[j * 3]! * sx;
        const my = mesh.pos[j * 3 + 1]! * sy;
        const mz = mesh.pos[j * 3 + 2]! * sz;
        const rx = turn[0]! * mx + turn[3]! * my + turn[6]! * mz;
        let ry = turn[1]! * mx + turn[4]! * my + turn[7]! * mz;
        let rz = turn[2]! * mx + turn[5]! * my + turn[8]! * mz;
        const nx0 = mesh.normals ? mesh.normals[j * 3]! : 0;
        const ny0 = mesh.normals ? mesh.normals[j * 3 + 1]! : 1;
        const nz0 = mesh.normals ? mesh.normals[j * 3 + 2]! : 0;
        let nx = turn[0]! * nx0 + turn[3]! * ny0 + turn[6]! * nz0;
        let ny = turn[1]! * nx0 + turn[4]! * ny0 + turn[7]! * nz0;
        let nz = turn[2]! * nx0 + turn[5]! * ny0 + turn[8]! * nz0;
        if (inLocalFrame) {
          const qx = lx + rx;
          const qy = ly + ry;
          const qz = lz + rz;
          out[at] = M[0]! * qx + M[4]! * qy + M[8]! * qz + M[12]!;
          out[at + 1] = M[1]! * qx + M[5]! * qy + M[9]! * qz + M[13]!;
          out[at + 2] = M[2]! * qx + M[6]! * qy + M[10]! * qz + M[14]!;
          const R = sys.R;
          [nx, ny, nz] = [
            R[0]! * nx + R[3]! * ny + R[6]! * nz,
            R[1]! * nx + R[4]! * ny + R[7]! * nz,
            R[2]! * nx + R[5]! * ny + R[8]! * nz,
          ];
        } else {
          if (facesCamera) {
            [ry, rz] = [-rz, ry];
            [ny, nz] = [-nz, ny];
          }
          out[at] = px + rx * S[0]!;
          out[at + 1] = py + ry * S[1]!;
          out[at + 2] = pz + rz * S[2]!;
        }
        out[at + 3] = nx;
        out[at + 4] = ny;
        out[at + 5] = nz;
        out[at + 6] = left + (mesh.uv0 ? mesh.uv0[j * 2]! : 0) * width;
        out[at + 7] = bottom + (mesh.uv0 ? mesh.uv0[j * 2 + 1]! : 0) * height;
        for (let c = 0; c < 4; c += 1)
          out[at + 8 + c] = color[c]! * (mesh.colors ? mesh.colors[j * 4 + c]! : 1);
        at += VERTEX_FLOATS;
      }
      continue;
    }

    // A quad: centre (cx, cy, cz) and half axes U, V.
    let cx = px;
    const cy = py;
    let cz = pz;
    let ux = 0;
    let uy = 0;
    let uz = 0;
    let vx = 0;
    let vy = 0;
    let vz = 0;
    if (sys.renderMode === STRETCHED) {
      let wx = sys.vel[o]!;
      let wy = sys.vel[o + 1]!;
      let wz = sys.vel[o + 2]!;
      if (local) {
        const x = wx;
        const y = wy;
        wx = M[0]! * x + M[4]! * y + M[8]! * wz;
        wy = M[1]! * x + M[5]! * y + M[9]! * wz;
        wz = M[2]! * x + M[6]! * y + M[10]! * wz;
      }
      const flat = Math.sqrt(wx * wx + wz * wz);
      const dx = flat < MIN_DIRECTION ? 1 : wx / flat;
      const dz = flat < MIN_DIRECTION ? 0 : wz / flat;
      const half =
        (sx * renderer.lengthScale + Math.sqrt(wx * wx + wy * wy + wz * wz) * renderer.velocityScale) / 2;
      const across = (sx * S[0]!) / 2;
      cx -= dx * half;
      cz -= dz * half;
      ux = dx * half;
      uz = dz * half;
      vx = -dz * across;
      vz = dx * across;
    } else {
      // The quad turns rigidly by its z rotation: each half axis keeps its length.
      const hx = (sx * S[0]!) / 2;
      const hz = (sy * S[2]!) / 2;
      const cos = Math.cos(sys.rot[o + 2]!);
      const sin = Math.sin(sys.rot[o + 2]!);
      ux = hx * cos;
      vx = hz * sin;
      if (sys.renderMode === VERTICAL_BILLBOARD) {
        uy = -hx * sin;
        vy = hz * cos;
      } else {
        uz = -hx * sin;
        vz = hz * cos;
      }
    }
    const right = left + width;
    const top = bottom + height;
    at = writeCorner(out, at, cx - ux - vx, cy - uy - vy, cz - uz - vz, left, bottom);
    at = writeCorner(out, at, cx + ux - vx, cy + uy - vy, cz + uz - vz, right, bottom);
    at = writeCorner(out, at, cx + ux + vx, cy + uy + vy, cz + uz + vz, right, top);
    writeCorner(out, at, cx - ux + vx, cy - uy + vy, cz - uz + vz, left, top);
  }
  return sys.count * per.indexes;
}

function writeCorner(
  out: Float32Array,
  at: number,
  x: number,
  y: number,
  z: number,
  u: number,
  v: number,
): number {
  out[at] = x;
  out[at + 1] = y;
  out[at + 2] = z;
  out[at + 3] = 0;
  out[at + 4] = 1;
  out[at + 5] = 0;
  out[at + 6] = u;
  out[at + 7] = v;
  out[at + 8] = color[0]!;
  out[at + 9] = color[1]!;
  out[at + 10] = color[2]!;
  out[at + 11] = color[3]!;
  return at + VERTEX_FLOATS;
}
