// Small vector, quaternion and matrix helpers. Matrices are 4×4, column-major (element [col * 4 + row]),
// 3×3 rotations likewise ([col * 3 + row]). Unity's Euler convention: rotate about z, then x, then y.

export type Vec3 = readonly [number, number, number];
export type Quat = readonly [number, number, number, number];
export type Mat4 = Float64Array;
export type Mat3 = Float64Array;

export const DEG = Math.PI / 180;

export function identity4(out: Mat4 = new Float64Array(16)): Mat4 {
  out.fill(0);
  out[0] = out[5] = out[10] = out[15] = 1;
  return out;
}

/** out = translation × rotation × scale; the quaternion is normalised (a zero one counts as identity). */
export function composeTRS(
  out: Mat4,
  p: ArrayLike<number>,
  q: ArrayLike<number>,
  s: ArrayLike<number>,
): Mat4 {
  let x = q[0]!;
  let y = q[1]!;
  let z = q[2]!;
  let w = q[3]!;
  const len = Math.hypot(x, y, z, w);
  if (len > 0) {
    x /= len;
    y /= len;
    z /= len;
    w /= len;
  } else {
    w = 1;
  }
  const sx = s[0]!;
  const sy = s[1]!;
  const sz = s[2]!;
  out[0] = (1 - 2 * (y * y + z * z)) * sx;
  out[1] = 2 * (x * y + z * w) * sx;
  out[2] = 2 * (x * z - y * w) * sx;
  out[3] = 0;
  out[4] = 2 * (x * y - z * w) * sy;
  out[5] = (1 - 2 * (x * x + z * z)) * sy;
  out[6] = 2 * (y * z + x * w) * sy;
  out[7] = 0;
  out[8] = 2 * (x * z + y * w) * sz;
  out[9] = 2 * (y * z - x * w) * sz;
  out[10] = (1 - 2 * (x * x + y * y)) * sz;
  out[11] = 0;
  out[12] = p[0]!;
  out[13] = p[1]!;
  out[14] = p[2]!;
  out[15] = 1;
  return out;
}

/** out = a × b (out may alias neither). */
export function multiply4(out: Mat4, a: Mat4, b: Mat4): Mat4 {
  for (let c = 0; c < 4; c += 1) {
    const b0 = b[c * 4]!;
    const b1 = b[c * 4 + 1]!;
    const b2 = b[c * 4 + 2]!;
    const b3 = b[c * 4 + 3]!;
    for (let r = 0; r < 4; r += 1) {
      out[c * 4 + r] = a[r]! * b0 + a[4 + r]! * b1 + a[8 + r]! * b2 + a[12 + r]! * b3;
    }
  }
  return out;
}

/** Quaternion [x, y, z, w] of Unity's Euler angles in degrees. */
export function quatFromEulerDeg(out: number[] | Float64Array, ex: number, ey: number, ez: number): void {
  const hx = (ex * DEG) / 2;
  const hy = (ey * DEG) / 2;
  const hz = (ez * DEG) / 2;
  const sx = Math.sin(hx);
  const cx = Math.cos(hx);
  const sy = Math.sin(hy);
  const cy = Math.cos(hy);
  const sz = Math.sin(hz);
  const cz = Math.cos(hz);
  // qy × qx × qz
  out[0] = cy * sx * cz + sy * cx * sz;
  out[1] = sy * cx * cz - cy * sx * sz;
  out[2] = cy * cx * sz - sy * sx * cz;
  out[3] = cy * cx * cz + sy * sx * sz;
}

/** 3×3 rotation of Unity's Euler angles in radians: Ry × Rx × Rz. */
export function rotationFromEuler(out: Mat3, ex: number, ey: number, ez: number): Mat3 {
  const sx = Math.sin(ex);
  const cx = Math.cos(ex);
  const sy = Math.sin(ey);
  const cy = Math.cos(ey);
  const sz = Math.sin(ez);
  const cz = Math.cos(ez);
  out[0] = cy * cz + sy * sx * sz;
  out[1] = cx * sz;
  out[2] = -sy * cz + cy * sx * sz;
  out[3] = -cy * sz + sy * sx * cz;
  out[4] = cx * cz;
  out[5] = sy * sz + cy * sx * cz;
  out[6] = sy * cx;
  out[7] = -sx;
  out[8] = cy * cx;
  return out;
}
