// Reads particle system records and particle renderer settings: Unity's serialised modules, with
// Unity's defaults where a module leaves a field out.
import { EMPTY_CURVE, type KeyCurve } from '../curve';
import type { Gradient, MinMaxCurve, MinMaxGradient } from '../minmax';
import type { Vec3 } from '../math';
import type { JsonAt } from './json';
import type {
  Burst,
  FxParticleRecord,
  FxParticleRenderer,
  InitialModule,
  ShapeModule,
  SheetModule,
} from './particle-types';

const WHITE = [1, 1, 1, 1] as const;

export function constantCurve(value: number): MinMaxCurve {
  return { mode: 0, scalar: value, minScalar: value, max: EMPTY_CURVE, min: EMPTY_CURVE };
}

const SHEET_DEFAULT_FRAMES: MinMaxCurve = {
  mode: 1,
  scalar: 0.9999,
  minScalar: 0,
  max: {
    dims: 1,
    times: Float64Array.of(0, 1),
    values: Float64Array.of(0, 1),
    inSlopes: Float64Array.of(1, 1),
    outSlopes: Float64Array.of(1, 1),
  },
  min: EMPTY_CURVE,
};

function slope(at: JsonAt): number {
  return at.value === null ? Number.NaN : at.num();
}

function readKeyList(at: JsonAt): KeyCurve {
  const keys = at.get('m_Curve').list();
  const times = new Float64Array(keys.length);
  const values = new Float64Array(keys.length);
  const inSlopes = new Float64Array(keys.length);
  const outSlopes = new Float64Array(keys.length);
  keys.forEach((key, i) => {
    times[i] = key.get('time').num();
    values[i] = key.get('value').num();
    inSlopes[i] = slope(key.get('inSlope'));
    outSlopes[i] = slope(key.get('outSlope'));
  });
  return { dims: 1, times, values, inSlopes, outSlopes };
}

/** A MinMaxCurve field; absent, it is the constant `fallback`. */
export function readMinMax(at: JsonAt, fallback: number): MinMaxCurve {
  if (!at.present) return constantCurve(fallback);
  const mode = at.get('minMaxState').oneOf([0, 1, 2, 3] as const);
  const scalar = at.get('scalar').num();
  const minScalar = at.get('minScalar').num(mode === 3 ? undefined : 0);
  const max = mode === 1 || mode === 2 ? readKeyList(at.get('maxCurve')) : EMPTY_CURVE;
  const min = mode === 2 ? readKeyList(at.get('minCurve')) : EMPTY_CURVE;
  return { mode, scalar, minScalar, max, min };
}

function readColor(at: JsonAt): number[] {
  return ['r', 'g', 'b', 'a'].map((c) => at.get(c).num());
}

const KEY_SLOTS = 8;

function readGradient(at: JsonAt): Gradient {
  const colorCount = at.get('m_NumColorKeys').int();
  const alphaCount = at.get('m_NumAlphaKeys').int();
  if (colorCount < 0 || colorCount > KEY_SLOTS) at.get('m_NumColorKeys').fail('ожидалось от 0 до 8 ключей');
  if (alphaCount < 0 || alphaCount > KEY_SLOTS) at.get('m_NumAlphaKeys').fail('ожидалось от 0 до 8 ключей');
  const colorTimes = new Float64Array(colorCount);
  const colors = new Float64Array(colorCount * 3);
  const alphaTimes = new Float64Array(alphaCount);
  const alphas = new Float64Array(alphaCount);
  for (let i = 0; i < Math.max(colorCount, alphaCount); i += 1) {
    const key = at.get(`key${i}`);
    if (i < colorCount) {
      colorTimes[i] = at.get(`ctime${i}`).num() / 65535;
      colors[i * 3] = key.get('r').num();
      colors[i * 3 + 1] = key.get('g').num();
      colors[i * 3 + 2] = key.get('b').num();
    }
    if (i < alphaCount) {
      alphaTimes[i] = at.get(`atime${i}`).num() / 65535;
      alphas[i] = key.get('a').num();
    }
  }
  return { fixed: at.get('m_Mode').int(0) === 1, colorTimes, colors, alphaTimes, alphas };
}

const EMPTY_GRADIENT: Gradient = {
  fixed: false,
  colorTimes: new Float64Array(0),
  colors: new Float64Array(0),
  alphaTimes: new Float64Array(0),
  alphas: new Float64Array(0),
};

/** A MinMaxGradient field; absent, it is plain white. */
export function readMinMaxGradient(at: JsonAt): MinMaxGradient {
  if (!at.present) {
    return {
      mode: 0,
      minColor: WHITE,
      maxColor: WHITE,
      minGradient: EMPTY_GRADIENT,
      maxGradient: EMPTY_GRADIENT,
    };
  }
  const mode = at.get('minMaxState').oneOf([0, 1, 2, 3, 4] as const);
  const usesGradient = mode === 1 || mode === 3 || mode === 4;
  return {
    mode,
    maxColor: mode === 0 || mode === 2 ? readColor(at.get('maxColor')) : WHITE,
    minColor: mode === 2 ? readColor(at.get('minColor')) : WHITE,
    maxGradient: usesGradient ? readGradient(at.get('maxGradient')) : EMPTY_GRADIENT,
    minGradient: mode === 3 ? readGradient(at.get('minGradient')) : EMPTY_GRADIENT,
  };
}

function readVec(at: JsonAt, fallback: number): Vec3 {
  if (!at.present) return [fallback, fallback, fallback];
  return [at.get('x').num(), at.get('y').num(), at.get('z').num()];
}

/** The module `name`, when present and enabled. */
function module(record: JsonAt, name: string): JsonAt | null {
  const at = record.get(name);
  if (!at.present) return null;
  return at.get('enabled').flag() ? at : null;
}

const MAX_PARTICLES = 4000;

function readInitial(at: JsonAt): InitialModule {
  const max = at.get('maxNumParticles').int();
  return {
    maxParticles: max === 0 ? 1000 : Math.min(MAX_PARTICLES, Math.max(1, max)),
    startLifetime: readMinMax(at.get('startLifetime'), 5),
    startSpeed: readMinMax(at.get('startSpeed'), 5),
    startSize: readMinMax(at.get('startSize'), 1),
    startSizeY: readMinMax(at.get('startSizeY'), 1),
    startSizeZ: readMinMax(at.get('startSizeZ'), 1),
    size3D: at.get('size3D').flag(false),
    startRotationX: readMinMax(at.get('startRotationX'), 0),
    startRotationY: readMinMax(at.get('startRotationY'), 0),
    startRotation: readMinMax(at.get('startRotation'), 0),
    rotation3D: at.get('rotation3D').flag(false),
    randomizeRotationDirection: at.get('randomizeRotationDirection').num(0),
    startColor: readMinMaxGradient(at.get('startColor')),
    gravityModifier: readMinMax(at.get('gravityModifier'), 0),
  };
}

function readBurst(at: JsonAt): Burst {
  return {
    time: at.get('time').num(),
    count: readMinMax(at.get('countCurve'), 30),
    cycleCount: at.get('cycleCount').int(1),
    repeatInterval: at.get('repeatInterval').num(0.01),
    probability: at.get('probability').num(1),
  };
}

const SHAPES_SIMULATED = [0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 15, 16, 18];

function readShape(at: JsonAt, notes: string[]): ShapeModule {
  const type = at.get('type').int();
  if (!SHAPES_SIMULATED.includes(type)) notes.push(`форма излучателя ${type} не поддерживается`);
  const radius = at.get('radius');
  if (radius.present && radius.get('mode').int(0) !== 0) notes.push('режим радиуса формы не поддерживается');
  if (at.get('alignToDirection').flag(false)) notes.push('alignToDirection не поддерживается');
  const arc = at.get('arc');
  return {
    type,
    radius: radius.present ? radius.get('value').num() : 1,
    radiusThickness: at.get('radiusThickness').num(1),
    angle: at.get('angle').num(25),
    length: at.get('length').num(5),
    arc: arc.present ? arc.get('value').num() : 360,
    arcMode: arc.present ? arc.get('mode').int(0) : 0,
    arcSpread: arc.present ? arc.get('spread').num(0) : 0,
    arcSpeed: arc.present ? readMinMax(arc.get('speed'), 1) : constantCurve(1),
    position: readVec(at.get('m_Position'), 0),
    rotation: readVec(at.get('m_Rotation'), 0),
    scale: readVec(at.get('m_Scale'), 1),
    randomDirection: at.get('randomDirectionAmount').num(0),
    sphericalDirection: at.get('sphericalDirectionAmount').num(0),
    randomPosition: at.get('randomPositionAmount').num(0),
  };
}

function readSheet(at: JsonAt, notes: string[]): SheetModule | null {
  if (at.get('mode').int(0) !== 0) {
    notes.push('листы спрайтов в анимации текстуры частиц не поддерживаются');
    return null;
  }
  if (at.get('timeMode').int(0) !== 0)
    notes.push('анимация текстуры частиц не по времени жизни не поддерживается');
  return {
    tilesX: Math.max(1, at.get('tilesX').int(1)),
    tilesY: Math.max(1, at.get('tilesY').int(1)),
    singleRow: at.get('animationType').int(0) === 1,
    randomRow: at.get('rowMode').int(1) === 1,
    rowIndex: at.get('rowIndex').int(0),
    frameOverTime: at.get('frameOverTime').present
      ? readMinMax(at.get('frameOverTime'), 0)
      : SHEET_DEFAULT_FRAMES,
    startFrame: readMinMax(at.get('startFrame'), 0),
    cycles: at.get('cycles').num(1),
    flipU: at.get('flipU').num(0),
    flipV: at.get('flipV').num(0),
  };
}

const UNSIMULATED_MODULES: readonly [string, string][] = [
  ['NoiseModule', 'шум частиц не моделируется'],
  ['SubModule', 'вложенные излучатели не поддерживаются'],
  ['TrailModule', 'следы частиц не поддерживаются'],
  ['LightsModule', 'свет частиц не поддерживается'],
  ['ExternalForcesModule', 'внешние силы не поддерживаются'],
  ['SizeBySpeedModule', 'размер от скорости не поддерживается'],
  ['ColorBySpeedModule', 'цвет от скорости не поддерживается'],
  ['TriggerModule', 'триггеры частиц не поддерживаются'],
  ['LifetimeByEmitterSpeedModule', 'время жизни от скорости излучателя не поддерживается'],
];

function isZeroCurve(c: MinMaxCurve): boolean {
  const flat = (k: KeyCurve): boolean => k.values.every((v) => v === 0);
  switch (c.mode) {
    case 0:
      return c.scalar === 0;
    case 1:
      return c.scalar === 0 || flat(c.max);
    case 2:
      return c.scalar === 0 || (flat(c.max) && flat(c.min));
    case 3:
      return c.scalar === 0 && c.minScalar === 0;
  }
}

/** One record of the pack's `particles` list. */
export function readParticleRecord(at: JsonAt): FxParticleRecord {
  const notes: string[] = [];
  for (const [name, note] of UNSIMULATED_MODULES) if (module(at, name)) notes.push(note);
  const collision = module(at, 'CollisionModule');
  if (collision && (collision.get('type').int(0) !== 0 || collision.get('m_Planes').optList().length > 0)) {
    notes.push('столкновения частиц не моделируются');
  }
  const initialAt = at.get('InitialModule');
  const initial = initialAt.present ? readInitial(initialAt) : null;
  const emission = module(at, 'EmissionModule');
  const shape = module(at, 'ShapeModule');
  const velocity = module(at, 'VelocityModule');
  if (velocity) {
    const orbital = ['orbitalX', 'orbitalY', 'orbitalZ', 'radial'];
    if (orbital.some((name) => !isZeroCurve(readMinMax(velocity.get(name), 0)))) {
      notes.push('орбитальная и радиальная скорость частиц не поддерживаются');
    }
  }
  const limit = module(at, 'ClampVelocityModule');
  const force = module(at, 'ForceModule');
  const rotation = module(at, 'RotationModule');
  const bySpeed = module(at, 'RotationBySpeedModule');
  const size = module(at, 'SizeModule');
  const color = module(at, 'ColorModule');
  const sheet = module(at, 'UVModule');
  const speed = at.get('simulationSpeed').num(1);
  return {
    duration: at.get('lengthInSec').num(),
    looping: at.get('looping').flag(),
    prewarm: at.get('prewarm').flag(),
    playOnAwake: at.get('playOnAwake').flag(),
    startDelay: readMinMax(at.get('startDelay'), 0),
    worldSpace: at.get('moveWithTransform').int() === 1,
    scalingMode: at.get('scalingMode').oneOf([0, 1, 2] as const),
    randomSeed: at.get('randomSeed').int() >>> 0,
    autoRandomSeed: at.get('autoRandomSeed').flag(),
    simulationSpeed: speed === 0 ? 1 : speed,
    initial,
    emission: emission && {
      rate: readMinMax(emission.get('rateOverTime'), 10),
      bursts: emission
        .get('m_Bursts')
        .optList()
        .slice(0, emission.get('m_BurstCount').int(Number.MAX_SAFE_INTEGER))
        .map(readBurst),
    },
    shape: shape && readShape(shape, notes),
    velocity: velocity && {
      x: readMinMax(velocity.get('x'), 0),
      y: readMinMax(velocity.get('y'), 0),
      z: readMinMax(velocity.get('z'), 0),
      worldSpace: velocity.get('inWorldSpace').flag(false),
      speedModifier: readMinMax(velocity.get('speedModifier'), 1),
    },
    limit: limit && {
      magnitude: readMinMax(limit.get('magnitude'), 1),
      separateAxes: limit.get('separateAxis').flag(false),
      x: readMinMax(limit.get('x'), 1),
      y: readMinMax(limit.get('y'), 1),
      z: readMinMax(limit.get('z'), 1),
      dampen: limit.get('dampen').num(1),
      drag: readMinMax(limit.get('drag'), 0),
    },
    force: force && {
      x: readMinMax(force.get('x'), 0),
      y: readMinMax(force.get('y'), 0),
      z: readMinMax(force.get('z'), 0),
      worldSpace: force.get('inWorldSpace').flag(false),
    },
    rotation: rotation && {
      separateAxes: rotation.get('separateAxes').flag(false),
      x: readMinMax(rotation.get('x'), 0),
      y: readMinMax(rotation.get('y'), 0),
      z: readMinMax(rotation.get('curve'), Math.PI / 4),
    },
    rotationBySpeed: bySpeed && {
      separateAxes: bySpeed.get('separateAxes').flag(false),
      x: readMinMax(bySpeed.get('x'), 0),
      y: readMinMax(bySpeed.get('y'), 0),
      z: readMinMax(bySpeed.get('curve'), Math.PI / 4),
      low: bySpeed.get('range').present ? bySpeed.get('range').get('x').num() : 0,
      high: bySpeed.get('range').present ? bySpeed.get('range').get('y').num() : 1,
    },
    size: size && {
      separateAxes: size.get('separateAxes').flag(false),
      x: readMinMax(size.get('curve'), 1),
      y: readMinMax(size.get('y'), 1),
      z: readMinMax(size.get('z'), 1),
    },
    color: color && readMinMaxGradient(color.get('gradient')),
    sheet: sheet && readSheet(sheet, notes),
    notes,
  };
}

export const DEFAULT_PARTICLE_RENDERER: FxParticleRenderer = {
  renderMode: 0,
  alignment: 0,
  lengthScale: 2,
  velocityScale: 0,
  flipU: 0,
  flipV: 0,
  notes: [],
};

/** A node's `particleRenderer`. */
export function readParticleRenderer(at: JsonAt): FxParticleRenderer {
  if (!at.present) return DEFAULT_PARTICLE_RENDERER;
  const notes: string[] = [];
  const renderMode = at.get('m_RenderMode').int(0);
  if (renderMode < 0 || renderMode > 4) notes.push(`режим отрисовки частиц ${renderMode} не поддерживается`);
  const pivot = readVec(at.get('m_Pivot'), 0);
  if (pivot.some((v) => v !== 0)) notes.push('смещение центра частиц (m_Pivot) не поддерживается');
  if (at.get('m_SortMode').int(0) !== 0) notes.push('сортировка частиц не поддерживается');
  const flip = at.get('m_Flip');
  return {
    renderMode: renderMode >= 0 && renderMode <= 4 ? renderMode : 0,
    alignment: at.get('m_RenderAlignment').int(0),
    lengthScale: at.get('m_LengthScale').num(2),
    velocityScale: at.get('m_VelocityScale').num(0),
    flipU: flip.present ? flip.get('x').num(0) : 0,
    flipV: flip.present ? flip.get('y').num(0) : 0,
    notes,
  };
}
