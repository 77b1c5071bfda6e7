// One particle system: Unity's modules simulated in fixed steps, deterministic from the pack's seeds.
import { DEG, identity4, rotationFromEuler, type Mat4 } from '../math';
import { minMaxAt, type MinMaxCurve } from '../minmax';
import type { FxParticleRecord, FxParticleRenderer, InitialModule } from '../pack/particle-types';
import type { FxMesh } from '../pack/types';
import { reportOnce } from '../report';
import { Mulberry32, particleRandom, playSeed } from '../random';
import { sampleShape } from './shape';
import { buildVertices } from './vertices';
import { ATTR, particleColor, particleValue } from './values';

export const STEP = 1 / 60;
const GRAVITY = 9.81;
const FIRST_CAPACITY = 16;
const PREWARM_STEPS = 600;

/** Where a system lives: its pack and node, for messages and seeds. */
export interface SystemPlace {
  readonly pack: string;
  readonly node: number;
  readonly path: string;
  readonly baseSeed: number;
}

export class FxParticleSystem {
  readonly initial: InitialModule;
  readonly maxParticles: number;
  /** The mesh emitted in mesh mode; null draws quads. */
  readonly mesh: FxMesh | null;
  readonly renderMode: number;

  // Run state.
  emitting = false;
  /** Time within the system; negative during the start delay. */
  t = 0;
  plays = 0;
  private accumulator = 0;
  private readonly stream = new Mulberry32(1);

  // Particles, in parallel arrays.
  count = 0;
  capacity = 0;
  pos = new Float64Array(0);
  vel = new Float64Array(0);
  age = new Float64Array(0);
  life = new Float64Array(0);
  size = new Float64Array(0);
  rot = new Float64Array(0);
  sign = new Float64Array(0);
  color = new Float64Array(0);
  seed = new Uint32Array(0);

  // Frame: system matrix M (rotation × S plus translation), scale S, shape scale, rotation, gravity.
  readonly M: Mat4 = identity4();
  readonly S = Float64Array.of(1, 1, 1);
  readonly shapeScale = Float64Array.of(1, 1, 1);
  /** World rotation, 3×3 column-major. */
  readonly R = Float64Array.of(1, 0, 0, 0, 1, 0, 0, 0, 1);
  readonly gravity = Float64Array.of(0, -GRAVITY, 0);
  private readonly shapeRotation = new Float64Array(9);
  private readonly scratch = new Float64Array(6);

  // Render buffers (filled by buildVertices).
  vertices = new Float32Array(0);
  indexes = new Uint32Array(0);
  indexVersion = 0;
  indexCapacity = 0;

  constructor(
    readonly record: FxParticleRecord,
    readonly renderer: FxParticleRenderer,
    mesh: FxMesh | null,
    readonly place: SystemPlace,
  ) {
    if (!record.initial) throw new Error(`у системы частиц нет InitialModule: ${place.pack} ${place.path}`);
    this.initial = record.initial;
    this.maxParticles = record.initial.maxParticles;
    for (const note of [...record.notes, ...renderer.notes]) reportOnce(`particles:${note}`, note);
    let renderMode = renderer.renderMode;
    if (renderMode === 4 && (!mesh || mesh.sub.length === 0)) {
      reportOnce('particles:mesh-missing', 'система частиц в режиме сетки без сетки');
      renderMode = 0;
    }
    this.renderMode = renderMode;
    this.mesh = renderMode === 4 ? mesh : null;
    const shape = record.shape;
    if (shape)
      rotationFromEuler(
        this.shapeRotation,
        shape.rotation[0] * DEG,
        shape.rotation[1] * DEG,
        shape.rotation[2] * DEG,
      );
  }

  /** Fills `vertices` (and `indexes` when the capacity grew); answers the number of indexes to draw. */
  build(): number {
    return buildVertices(this);
  }

  get alive(): boolean {
    return this.emitting || this.count > 0;
  }

  play(): void {
    if (this.emitting) return;
    const r = this.record;
    this.plays += 1;
    this.stream.reseed(playSeed(this.place.baseSeed, r.randomSeed, r.autoRandomSeed, this.plays));
    this.emitting = true;
    this.accumulator = 0;
    this.t = -this.streamValue(r.startDelay, 0);
    if (r.prewarm && r.looping) {
      this.t = Math.max(this.t, 0);
      const steps = Math.min(r.duration * 60, PREWARM_STEPS);
      for (let s = 0; s < steps; s += 1) this.step(STEP);
    }
  }

  /** Ends emission; living particles finish their lives. */
  stop(): void {
    this.emitting = false;
  }

  /** Ends emission and removes every particle. */
  clear(): void {
    this.emitting = false;
    this.count = 0;
  }

  /** Takes the node's world matrix and local scale. */
  setFrame(world: Mat4, localScale: ArrayLike<number>): void {
    const mode = this.record.scalingMode;
    for (let c = 0; c < 3; c += 1) {
      const x = world[c * 4]!;
      const y = world[c * 4 + 1]!;
      const z = world[c * 4 + 2]!;
      const length = Math.sqrt(x * x + y * y + z * z) || 1;
      this.S[c] = mode === 0 ? length : mode === 1 ? Math.abs(localScale[c]!) || 1 : 1;
      this.shapeScale[c] = mode === 2 ? length : 1;
      for (let row = 0; row < 3; row += 1) {
        const axis = world[c * 4 + row]! / length;
        this.R[c * 3 + row] = axis;
        this.M[c * 4 + row] = axis * this.S[c]!;
      }
    }
    this.M[12] = world[12]!;
    this.M[13] = world[13]!;
    this.M[14] = world[14]!;
    if (this.record.worldSpace) {
      this.gravity.set([0, -GRAVITY, 0]);
    } else {
      // The world's down, in the system's own axes.
      for (let c = 0; c < 3; c += 1) this.gravity[c] = (-GRAVITY * this.R[c * 3 + 1]!) / this.S[c]!;
    }
  }

  step(dt: number): void {
    dt *= this.record.simulationSpeed;
    this.advance(dt);
    if (!this.emitting) return;
    const previous = this.t;
    this.t += dt;
    if (this.t <= 0) return;
    const r = this.record;
    const cycle = r.duration > 0 ? r.duration : 1;
    let at = Math.max(previous, 0);
    while (at < this.t) {
      let index = Math.floor(at / cycle);
      if ((index + 1) * cycle <= at) index += 1;
      if (!r.looping && index >= 1) break;
      const begin = index * cycle;
      const end = Math.min(this.t, begin + cycle);
      this.emitRange(Math.max(at - begin, 0), end - begin, cycle);
      at = end;
    }
    if (!r.looping && this.t >= cycle) this.emitting = false;
  }

  private streamValue(c: MinMaxCurve, u: number): number {
    return c.mode === 0 ? c.scalar : minMaxAt(c, u, c.mode === 1 ? 0 : this.stream.next());
  }

  // Emits over [a, b) of a cycle of length `cycle`.
  private emitRange(a: number, b: number, cycle: number): void {
    const emission = this.record.emission;
    if (!emission) return;
    const u = a / cycle;
    this.accumulator += Math.max(0, this.streamValue(emission.rate, u)) * (b - a);
    const due = Math.floor(this.accumulator);
    this.accumulator -= due;
    for (let i = 0; i < due; i += 1) this.spawn(u, 0, 0);
    for (const burst of emission.bursts) {
      const interval = burst.repeatInterval;
      const repeats = burst.cycleCount > 0 && interval > 0 ? burst.cycleCount : 1;
      const first = interval > 0 ? Math.max(0, Math.ceil((a - burst.time) / interval - 1e-6)) : 0;
      for (let k = first; k < repeats; k += 1) {
        const time = burst.time + k * interval;
        if (time >= b || time >= cycle) break;
        if (time < a) continue;
        if (this.stream.next() > burst.probability) continue;
        const n = Math.round(this.streamValue(burst.count, time / cycle));
        for (let i = 0; i < n; i += 1) this.spawn(time / cycle, i, n);
      }
    }
  }

  private grow(): void {
    const capacity = Math.min(Math.max(FIRST_CAPACITY, this.capacity * 2), this.maxParticles);
    const grown = <T extends Float64Array | Uint32Array>(old: T, width: number): T => {
      const next = new (old.constructor as new (n: number) => T)(capacity * width);
      next.set(old);
      return next;
    };
    this.pos = grown(this.pos, 3);
    this.vel = grown(this.vel, 3);
    this.age = grown(this.age, 1);
    this.life = grown(this.life, 1);
    this.size = grown(this.size, 3);
    this.rot = grown(this.rot, 3);
    this.sign = grown(this.sign, 1);
    this.color = grown(this.color, 4);
    this.seed = grown(this.seed, 1);
    this.capacity = capacity;
  }

  /** Spawns one particle at normalised emitter time u; i of n is its place in a burst (n = 0 outside). */
  private spawn(u: number, i: number, n: number): void {
    if (this.count >= this.maxParticles) return;
    if (this.count === this.capacity) this.grow();
    const init = this.initial;
    const seed = this.stream.nextU32();
    const life = particleValue(init.startLifetime, u, seed, ATTR.lifetime);
    if (!(life > 0)) return;
    const k = this.count;
    this.count += 1;
    this.seed[k] = seed;
    this.age[k] = 0;
    this.life[k] = life;

    const sx = particleValue(init.startSize, u, seed, ATTR.sizeX);
    this.size[k * 3] = sx;
    this.size[k * 3 + 1] = init.size3D ? particleValue(init.startSizeY, u, seed, ATTR.sizeY) : sx;
    this.size[k * 3 + 2] = init.size3D ? particleValue(init.startSizeZ, u, seed, ATTR.sizeZ) : sx;

    const sign = particleRandom(seed, ATTR.rotationSign) < init.randomizeRotationDirection ? -1 : 1;
    this.sign[k] = sign;
    this.rot[k * 3] = init.rotation3D
      ? sign * particleValue(init.startRotationX, u, seed, ATTR.rotationX)
      : 0;
    this.rot[k * 3 + 1] = init.rotation3D
      ? sign * particleValue(init.startRotationY, u, seed, ATTR.rotationY)
      : 0;
    this.rot[k * 3 + 2] = sign * particleValue(init.startRotation, u, seed, ATTR.rotationZ);

    particleColor(init.startColor, u, seed, ATTR.startColor, this.scratch);
    this.color.set(this.scratch.subarray(0, 4), k * 4);

    const out = this.scratch;
    const shape = this.record.shape;
    if (shape) {
      const arcSpeed = shape.arcMode === 1 || shape.arcMode === 2 ? this.streamValue(shape.arcSpeed, u) : 0;
      sampleShape(shape, this.shapeRotation, seed, this.t, arcSpeed, i, n, out);
    } else {
      out.set([0, 0, 0, 0, 0, 1]);
    }
    const speed = particleValue(init.startSpeed, u, seed, ATTR.speed);
    let px = out[0]! * this.shapeScale[0]!;
    let py = out[1]! * this.shapeScale[1]!;
    let pz = out[2]! * this.shapeScale[2]!;
    let vx = out[3]! * speed;
    let vy = out[4]! * speed;
    let vz = out[5]! * speed;
    if (this.record.worldSpace) {
      const m = this.M;
      [px, py, pz] = [
        m[0]! * px + m[4]! * py + m[8]! * pz + m[12]!,
        m[1]! * px + m[5]! * py + m[9]! * pz + m[13]!,
        m[2]! * px + m[6]! * py + m[10]! * pz + m[14]!,
      ];
      [vx, vy, vz] = [
        m[0]! * vx + m[4]! * vy + m[8]! * vz,
        m[1]! * vx + m[5]! * vy + m[9]! * vz,
        m[2]! * vx + m[6]! * vy + m[10]! * vz,
      ];
    }
    this.pos[k * 3] = px;
    this.pos[k * 3 + 1] = py;
    this.pos[k * 3 + 2] = pz;
    this.vel[k * 3] = vx;
    this.vel[k * 3 + 1] = vy;
    this.vel[k * 3 + 2] = vz;
  }

  // Moves particle `last` into slot k.
  private moveParticle(last: number, k: number): void {
    for (let c = 0; c < 3; c += 1) {
      this.pos[k * 3 + c] = this.pos[last * 3 + c]!;
      this.vel[k * 3 + c] = this.vel[last * 3 + c]!;
      this.size[k * 3 + c] = this.size[last * 3 + c]!;
      this.rot[k * 3 + c] = this.rot[last * 3 + c]!;
    }
    for (let c = 0; c < 4; c += 1) this.color[k * 4 + c] = this.color[last * 4 + c]!;
    this.age[k] = this.age[last]!;
    this.life[k] = this.life[last]!;
    this.sign[k] = this.sign[last]!;
    this.seed[k] = this.seed[last]!;
  }

  // Converts a vector from the module's space (world when `world`) into the simulation space, in place.
  private toSimulation(v: Float64Array, world: boolean): void {
    if (world === this.record.worldSpace) return;
    const x = v[0]!;
    const y = v[1]!;
    const z = v[2]!;
    if (world) {
      const r = this.R;
      for (let c = 0; c < 3; c += 1)
        v[c] = (r[c * 3]! * x + r[c * 3 + 1]! * y + r[c * 3 + 2]! * z) / this.S[c]!;
    } else {
      const m = this.M;
      for (let c = 0; c < 3; c += 1) v[c] = m[c]! * x + m[4 + c]! * y + m[8 + c]! * z;
    }
  }

  private readonly moduleVector = new Float64Array(3);

  /** Ages and moves the living particles by dt; the dead are replaced by the last particle. */
  private advance(dt: number): void {
    const r = this.record;
    const init = this.initial;
    const { force, limit, rotation, rotationBySpeed: bySpeed, velocity } = r;
    const v3 = this.moduleVector;
    const damping = limit ? 1 - (1 - Math.min(Math.max(limit.dampen, 0), 1)) ** (30 * dt) : 0;
    const axisLimits = limit ? [limit.x, limit.y, limit.z] : [];
    let k = 0;
    while (k < this.count) {
      const age = this.age[k]! + dt;
      if (age >= this.life[k]!) {
        this.count -= 1;
        if (k !== this.count) this.moveParticle(this.count, k);
        continue;
      }
      this.age[k] = age;
      const v = age / this.life[k]!;
      const seed = this.seed[k]!;
      const vel = this.vel;
      const o = k * 3;

      const gravity = particleValue(init.gravityModifier, v, seed, ATTR.gravity);
      if (gravity !== 0) {
        for (let c = 0; c < 3; c += 1) vel[o + c] = vel[o + c]! + this.gravity[c]! * gravity * dt;
      }

      if (force) {
        v3[0] = particleValue(force.x, v, seed, ATTR.force);
        v3[1] = particleValue(force.y, v, seed, ATTR.force + 1);
        v3[2] = particleValue(force.z, v, seed, ATTR.force + 2);
        this.toSimulation(v3, force.worldSpace);
        for (let c = 0; c < 3; c += 1) vel[o + c] = vel[o + c]! + v3[c]! * dt;
      }

      if (limit) {
        if (limit.separateAxes) {
          for (let c = 0; c < 3; c += 1) {
            const bound = particleValue(axisLimits[c]!, v, seed, ATTR.limit);
            const value = vel[o + c]!;
            const magnitude = Math.abs(value);
            if (magnitude > bound)
              vel[o + c] = Math.sign(value) * (magnitude - (magnitude - bound) * damping);
          }
        } else {
          const bound = particleValue(limit.magnitude, v, seed, ATTR.limit);
          const speed = Math.sqrt(vel[o]! * vel[o]! + vel[o + 1]! * vel[o + 1]! + vel[o + 2]! * vel[o + 2]!);
          if (speed > bound) {
            const f = (speed - (speed - bound) * damping) / speed;
            for (let c = 0; c < 3; c += 1) vel[o + c] = vel[o + c]! * f;
          }
        }
        const drag = Math.max(0, 1 - particleValue(limit.drag, v, seed, ATTR.limit) * dt);
        for (let c = 0; c < 3; c += 1) vel[o + c] = vel[o + c]! * drag;
      }

      if (rotation || bySpeed) {
        let wx = 0;
        let wy = 0;
        let wz = 0;
        if (rotation) {
          wz += particleValue(rotation.z, v, seed, ATTR.rotationOverLifetime);
          if (rotation.separateAxes) {
            wx += particleValue(rotation.x, v, seed, ATTR.rotationOverLifetime + 1);
            wy += particleValue(rotation.y, v, seed, ATTR.rotationOverLifetime + 2);
          }
        }
        if (bySpeed) {
          const speed = Math.sqrt(vel[o]! * vel[o]! + vel[o + 1]! * vel[o + 1]! + vel[o + 2]! * vel[o + 2]!);
          const span = bySpeed.high - bySpeed.low;
          const f = span > 0 ? Math.min(Math.max((speed - bySpeed.low) / span, 0), 1) : 0;
          wz += particleValue(bySpeed.z, f, seed, ATTR.rotationBySpeed);
          if (bySpeed.separateAxes) {
            wx += particleValue(bySpeed.x, f, seed, ATTR.rotationBySpeed + 1);
            wy += particleValue(bySpeed.y, f, seed, ATTR.rotationBySpeed + 2);
          }
        }
        const turn = this.sign[k]! * dt;
        this.rot[o] = this.rot[o]! + wx * turn;
        this.rot[o + 1] = this.rot[o + 1]! + wy * turn;
        this.rot[o + 2] = this.rot[o + 2]! + wz * turn;
      }

      let mx = vel[o]!;
      let my = vel[o + 1]!;
      let mz = vel[o + 2]!;
      if (velocity) {
        v3[0] = particleValue(velocity.x, v, seed, ATTR.velocity);
        v3[1] = particleValue(velocity.y, v, seed, ATTR.velocity + 1);
        v3[2] = particleValue(velocity.z, v, seed, ATTR.velocity + 2);
        this.toSimulation(v3, velocity.worldSpace);
        const modifier = particleValue(velocity.speedModifier, v, seed, ATTR.speedModifier);
        mx = (mx + v3[0]!) * modifier;
        my = (my + v3[1]!) * modifier;
        mz = (mz + v3[2]!) * modifier;
      }
      this.pos[o] = this.pos[o]! + mx * dt;
      this.pos[o + 1] = this.pos[o + 1]! + my * dt;
      this.pos[o + 2] = this.pos[o + 2]! + mz * dt;
      k += 1;
    }
  }
}
