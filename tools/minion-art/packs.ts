// The minion effect packs in the program's pack format, built from a few reusable parts: full-view
// planes that carry a layer image or a texture at a height above or under the card, pulsing and spinning
// clips, and particle systems. The camera maps the 300×350 minion view onto the world: 100 pixels per
// unit, the portrait's centre (152, 164) at the origin, +z up the screen, +y towards the viewer.

const CAMERA_CARD_Y = 0.05;
const round = (v: number) => Math.round(v * 10000) / 10000;

export const CAMERA = {
  k: 100,
  x0: 0,
  z1: 0,
  px0: 152,
  py0: 164,
  cardY: CAMERA_CARD_Y,
  occluders: [
    ellipseOccluder('card', 0, 0, 1.0, 1.33),
    ellipseOccluder('attack', -0.62, -0.79, 0.33, 0.33),
    ellipseOccluder('health', 0.6, -0.79, 0.33, 0.33),
  ],
};

function ellipseOccluder(name: string, cx: number, cz: number, rx: number, rz: number) {
  const pos = [cx, CAMERA_CARD_Y, cz];
  const tri: number[] = [];
  const SEGMENTS = 48;
  for (let i = 0; i < SEGMENTS; i += 1) {
    const a = (i / SEGMENTS) * Math.PI * 2;
    pos.push(round(cx + Math.cos(a) * rx), CAMERA_CARD_Y, round(cz + Math.sin(a) * rz));
    tri.push(0, 1 + i, 1 + ((i + 1) % SEGMENTS));
  }
  return { name, pos, tri };
}

/** World centre and size of the whole 300×350 view. */
const VIEW = { x: -0.02, z: -0.11, w: 3.0, h: 3.5 };

type Color = [number, number, number, number];

interface Material {
  name: string;
  shader: string;
  keywords: string[];
  queue: number;
  floats: Record<string, number>;
  colors: Record<string, Color>;
  textures: Record<
    string,
    { file: string; scale: [number, number]; offset: [number, number]; wrap: [number, number] }
  >;
}

const tex = (file: string, clamp = true) => ({
  file,
  scale: [1, 1] as [number, number],
  offset: [0, 0] as [number, number],
  wrap: (clamp ? [1, 1] : [0, 0]) as [number, number],
});

const COMMON_RGBA = [
  '_COLORING_NONE',
  '_DISSOLVE_NONE',
  '_SECONDTEXTURETYPE_RGBR',
  '_SECONDTEXTURE_NONE',
  '_TEXTURETYPE_RGBA',
];

/** Straight alpha blending of a texture as it is, tinted by `color` (rgb 0.5 keeps the texture's own). */
function alphaImage(name: string, file: string, color: Color = [0.5, 0.5, 0.5, 1], clamp = true): Material {
  return {
    name,
    shader: 'FX/CommonFX',
    keywords: COMMON_RGBA,
    queue: 0,
    floats: {
      _SrcBlendOutline: 5,
      _DstBlendOutline: 10,
      _AlphaMul: 1,
      _ColorMul: 1,
      _PremultipliedRGBTexture: 1,
      _IgnoreVertexAlpha: 0,
      _ClampUV: 0,
    },
    colors: { _Color: color, _ColorAdd: [0, 0, 0, 0] },
    textures: { _MainTex: tex(file, clamp) },
  };
}

function additive(name: string, file: string, tint: Color, queue = 0): Material {
  return {
    name,
    shader: 'Hero/Additive/Additive',
    keywords: [],
    queue,
    floats: {},
    colors: { _TintColor: tint },
    textures: { _MainTex: tex(file) },
  };
}

function sparkMaterial(name: string, color: Color): Material {
  return {
    name,
    shader: 'Hero/Particle/Particle Additive',
    keywords: [],
    queue: 3100,
    floats: {},
    colors: { _Color: color },
    textures: { _MainTex: tex('spark.png') },
  };
}

function scrolling(name: string, file: string, fx: string, tint: Color): Material {
  return {
    name,
    shader: 'Hero/AddMultiply/AddMultiplyFXScrolling',
    keywords: [],
    queue: 0,
    floats: { _Intensity: 1, _FxIntensity: 1.4, _ScaleX: 1, _ScaleY: 1, _ScrollX: 2.4, _ScrollY: 0.6 },
    colors: { _Color: tint },
    textures: { _MainTex: tex(file), _FxTex: tex(fx, false) },
  };
}

interface Clip {
  name: string;
  length: number;
  wrap: number;
  curves: unknown[];
}

/** A looping clip that moves one colour channel of the node's material between two values. */
function pulse(name: string, property: string, from: number, to: number, length: number): Clip {
  return {
    name,
    length,
    wrap: 2,
    curves: [
      {
        path: '',
        type: 'float',
        attribute: `material.${property}`,
        classID: 23,
        keys: [
          [0, from, 0, 0],
          [length / 2, to, 0, 0],
          [length, from, 0, 0],
        ],
      },
    ],
  };
}

function spin(name: string, length: number, degrees = 360): Clip {
  const speed = degrees / length;
  return {
    name,
    length,
    wrap: 2,
    curves: [
      {
        path: '',
        type: 'euler',
        keys: [
          [0, [0, 0, 0], [0, speed, 0], [0, speed, 0]],
          [length, [0, degrees, 0], [0, speed, 0], [0, speed, 0]],
        ],
      },
    ],
  };
}

const constant = (v: number) => ({ minMaxState: 0, scalar: v });
const between = (a: number, b: number) => ({ minMaxState: 3, minScalar: a, scalar: b });

function fadeGradient(r: number, g: number, b: number) {
  return {
    enabled: true,
    gradient: {
      minMaxState: 1,
      maxGradient: {
        m_Mode: 0,
        m_NumColorKeys: 1,
        m_NumAlphaKeys: 3,
        key0: { r, g, b, a: 0 },
        key1: { r: 0, g: 0, b: 0, a: 1 },
        key2: { r: 0, g: 0, b: 0, a: 0 },
        ctime0: 0,
        atime0: 0,
        atime1: 20000,
        atime2: 65535,
      },
    },
  };
}

interface Sparkles {
  rate: number;
  life: [number, number];
  size: [number, number];
  color: [number, number, number];
  /** Ellipse around the card (radius x, z) or a box (size x, z) over it. */
  shape: { ellipse: [number, number] } | { box: [number, number] };
  /** Drift up the screen, units per second; the sparks start still. */
  rise: number;
}

function particleRecord(s: Sparkles) {
  const shape =
    'ellipse' in s.shape
      ? {
          enabled: true,
          type: 10,
          radius: { value: s.shape.ellipse[0], mode: 0 },
          radiusThickness: 0,
          arc: { value: 360, mode: 0, spread: 0 },
          m_Rotation: { x: 90, y: 0, z: 0 },
          m_Scale: { x: 1, y: s.shape.ellipse[1] / s.shape.ellipse[0], z: 1 },
        }
      : {
          enabled: true,
          type: 5,
          m_Scale: { x: s.shape.box[0], y: 0.05, z: s.shape.box[1] },
        };
  return {
    lengthInSec: 2,
    looping: true,
    prewarm: true,
    playOnAwake: true,
    moveWithTransform: 0,
    scalingMode: 1,
    randomSeed: 11,
    autoRandomSeed: true,
    InitialModule: {
      enabled: true,
      maxNumParticles: 120,
      startLifetime: between(...s.life),
      startSpeed: constant(0),
      startSize: between(...s.size),
      startRotation: between(0, 6.28),
      startColor: { minMaxState: 0, maxColor: { r: s.color[0], g: s.color[1], b: s.color[2], a: 1 } },
    },
    EmissionModule: { enabled: true, rateOverTime: constant(s.rate), m_BurstCount: 0, m_Bursts: [] },
    ShapeModule: shape,
    VelocityModule: {
      enabled: true,
      x: constant(0),
      y: constant(0),
      z: constant(s.rise),
      inWorldSpace: true,
      speedModifier: constant(1),
    },
    ColorModule: fadeGradient(1, 1, 1),
  };
}

/** Collects the nodes, meshes, materials, clips and particles of one pack. */
class PackBuilder {
  readonly nodes: Record<string, unknown>[] = [
    {
      name: 'Root',
      parent: null,
      path: 'Root',
      active: true,
      pos: [0, 0, 0],
      rot: [0, 0, 0, 1],
      scale: [1, 1, 1],
    },
  ];
  readonly materials: Material[] = [];
  readonly clips: Clip[] = [];
  readonly particles: unknown[] = [];
  readonly meshes = [
    {
      name: 'Plane',
      pos: [-0.5, 0, -0.5, 0.5, 0, -0.5, 0.5, 0, 0.5, -0.5, 0, 0.5],
      uv0: [0, 0, 1, 0, 1, 1, 0, 1],
      normals: [0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0],
      sub: [[0, 2, 1, 0, 3, 2]],
    },
  ];

  constructor(readonly name: string) {}

  private material(m: Material): number {
    this.materials.push(m);
    return this.materials.length - 1;
  }

  private node(fields: Record<string, unknown>): void {
    const name = fields.name as string;
    this.nodes.push({
      parent: 0,
      path: `Root/${name}`,
      active: true,
      rot: [0, 0, 0, 1],
      scale: [1, 1, 1],
      ...fields,
    });
  }

  /** A plane at height `y`: the whole view by default, or `size` (x, z) at `at` (x, z). */
  plane(
    name: string,
    y: number,
    material: Material,
    options: { at?: [number, number]; size?: [number, number]; clips?: Clip[] } = {},
  ): this {
    const [x, z] = options.at ?? [VIEW.x, VIEW.z];
    const [w, h] = options.size ?? [VIEW.w, VIEW.h];
    const node: Record<string, unknown> = {
      name,
      pos: [x, y, z],
      scale: [w, 1, h],
      mesh: 0,
      materials: [this.material(material)],
    };
    if (options.clips?.length) {
      const first = this.clips.length;
      this.clips.push(...options.clips);
      node.animation = {
        clips: options.clips.map((_, i) => first + i),
        default: first,
        playAutomatically: true,
        wrap: 2,
      };
    }
    this.node(node);
    return this;
  }

  sparkles(name: string, y: number, s: Sparkles): this {
    this.particles.push(particleRecord(s));
    this.node({
      name,
      pos: [0, y, 0],
      particle: this.particles.length - 1,
      materials: [this.material(sparkMaterial(`${name}Spark`, [1, 1, 1, 1]))],
    });
    return this;
  }

  json(): unknown {
    return {
      name: this.name,
      source: { bundle: 'vantrel', pathId: 0 },
      nodes: this.nodes,
      meshes: this.meshes,
      materials: this.materials,
      clips: this.clips,
      particles: this.particles,
    };
  }
}

type Pair = [number, number];

/** One plane of a pack, at height `y`: the whole view unless `size` (x, z) at `at` (x, z) is given. */
interface PlaneBase {
  node: string;
  y: number;
  file: string;
  size?: Pair;
  at?: Pair;
  /** A looping beat of the light's alpha: clip name, low, high, seconds. */
  pulse?: [string, number, number, number];
  /** A looping turn about the view axis: clip name, seconds for a whole turn. */
  spin?: [string, number];
}

/**
 * `image`: the file as it is, tinted by `color`; `light`: the file added as light tinted by `color`;
 * `scroll`: the file's light moved through the `fx` texture.
 */
type PlaneRow = PlaneBase &
  (
    | { draw: 'image'; color?: Color }
    | { draw: 'light'; color: Color }
    | { draw: 'scroll'; color: Color; fx: string }
  );

/** Sparks at height `y` around or over the card. */
interface SparkRow extends Sparkles {
  node: string;
  y: number;
  draw: 'sparks';
}

type Row = PlaneRow | SparkRow;

const FRAME: Pair = [2.3, 2.96];
const BADGE_AT: Pair = [0, -1.36];

function planeMaterial(row: PlaneRow): Material {
  if (row.draw === 'image') return alphaImage(row.node, row.file, row.color);
  if (row.draw === 'light') return additive(row.node, row.file, row.color);
  return scrolling(row.node, row.file, row.fx, row.color);
}

function planeClips(row: PlaneRow): Clip[] {
  const clips: Clip[] = [];
  if (row.pulse) clips.push(pulse(row.pulse[0], '_TintColor.a', row.pulse[1], row.pulse[2], row.pulse[3]));
  if (row.spin) clips.push(spin(row.spin[0], row.spin[1]));
  return clips;
}

function build(name: string, rows: Row[]): PackBuilder {
  const pack = new PackBuilder(name);
  for (const row of rows) {
    if (row.draw === 'sparks') pack.sparkles(row.node, row.y, row);
    else
      pack.plane(row.node, row.y, planeMaterial(row), { at: row.at, size: row.size, clips: planeClips(row) });
  }
  return pack;
}

/** A taunt shield under the card over a glow breathing between 40 % and all of the glow's alpha. */
const taunt = (image: string, glow: Color): Row[] => [
  {
    node: 'Glow',
    y: -0.12,
    draw: 'light',
    file: 'glow.png',
    color: glow,
    size: [3.2, 3.6],
    pulse: ['Breathe', glow[3] * 0.4, glow[3], 2.4],
  },
  { node: 'Shield', y: -0.1, draw: 'image', file: image },
];

/** A keyword badge at the card's foot with a glow beating on it from `beat[0]` in `beat[1]` seconds. */
const badge = (image: string, glow: Color, beat: Pair): Row[] => [
  { node: 'Badge', y: 0.2, draw: 'image', file: image },
  {
    node: 'Pulse',
    y: 0.25,
    draw: 'light',
    file: 'glow.png',
    color: glow,
    at: BADGE_AT,
    size: [0.9, 0.9],
    pulse: ['Beat', beat[0], glow[3], beat[1]],
  },
];

/** Bubbles rising from the badge. */
const bubbles = (color: [number, number, number]): Row => ({
  node: 'Bubbles',
  y: 0.3,
  draw: 'sparks',
  rate: 5,
  life: [0.8, 1.3],
  size: [0.06, 0.12],
  color,
  shape: { box: [0.3, 0.1] },
  rise: 0.45,
});

const QUICK_BEAT: Pair = [0.05, 1.2];

/** Each pack's layers from the bottom up. */
const PACKS: Record<string, Row[]> = {
  Card_Play_Ally_Taunt: taunt('taunt.png', [0.55, 0.6, 0.7, 0.35]),
  Card_Play_Ally_Taunt_Premium: [
    ...taunt('taunt_premium.png', [1, 0.8, 0.3, 0.45]),
    {
      node: 'Gold',
      y: 0.4,
      draw: 'sparks',
      rate: 6,
      life: [0.8, 1.4],
      size: [0.08, 0.16],
      color: [1, 0.85, 0.4],
      shape: { ellipse: [1.25, 1.5] },
      rise: 0.1,
    },
  ],
  Card_Play_Ally_DivineShield: [
    { node: 'Bubble', y: 0.4, draw: 'image', file: 'divine-shield.png' },
    {
      node: 'Shine',
      y: 0.45,
      draw: 'light',
      file: 'ring.png',
      color: [1, 0.85, 0.35, 0.5],
      size: [2.5, 3.1],
      pulse: ['Shimmer', 0.15, 0.5, 1.8],
    },
  ],
  Card_Play_Ally_WindFury_Idle: [
    {
      node: 'Swirl',
      y: 0.3,
      draw: 'light',
      file: 'swirl.png',
      color: [0.45, 0.7, 0.9, 0.3],
      size: [2.8, 2.8 * 1.28],
      spin: ['Turn', 3],
    },
    {
      node: 'Gust',
      y: 0.32,
      draw: 'scroll',
      file: 'ring.png',
      fx: 'streaks.png',
      color: [0.8, 0.9, 1, 0.5],
      size: [2.6, 3.2],
    },
  ],
  Card_Play_Ally_Stealth: [
    {
      node: 'Veil',
      y: 0.35,
      draw: 'image',
      file: 'smoke.png',
      color: [0.32, 0.28, 0.42, 0.8],
      size: [2.9, 2.9],
      spin: ['Drift', 24],
    },
  ],
  Card_Play_Ally_Frozen: [
    { node: 'Ice', y: 0.35, draw: 'image', file: 'frost.png', color: [0.55, 0.7, 0.8, 0.95], size: FRAME },
    {
      node: 'Glints',
      y: 0.5,
      draw: 'sparks',
      rate: 7,
      life: [0.5, 1],
      size: [0.08, 0.18],
      color: [0.7, 0.9, 1],
      shape: { box: [1.8, 2.4] },
      rise: 0,
    },
  ],
  Card_Play_Ally_DeathRattle_Idle: badge('deathrattle.png', [0.6, 0.4, 1, 0.7], [0.1, 1.6]),
  Card_Play_Ally_Poisonous_Quick: [
    ...badge('poisonous.png', [0.3, 1, 0.3, 0.7], QUICK_BEAT),
    bubbles([0.5, 1, 0.4]),
  ],
  Card_Play_Ally_Venomous_Quick: [
    ...badge('venomous.png', [0.8, 0.3, 1, 0.7], QUICK_BEAT),
    bubbles([0.85, 0.45, 1]),
  ],
  Card_Play_Ally_Avenge: [
    {
      node: 'Ember',
      y: 0.25,
      draw: 'light',
      file: 'ring.png',
      color: [1, 0.3, 0.2, 0.5],
      size: [2.4, 3.05],
      pulse: ['Count', 0.1, 0.55, 1],
    },
  ],
  Card_Play_Ally_Reborn: [
    {
      node: 'Halo',
      y: 0.2,
      draw: 'light',
      file: 'ring.png',
      color: [0.4, 1, 1, 0.6],
      size: [2.45, 3.1],
      pulse: ['Breathe', 0.3, 0.65, 2.2],
    },
    {
      node: 'Wisps',
      y: 0.3,
      draw: 'sparks',
      rate: 8,
      life: [0.8, 1.5],
      size: [0.06, 0.14],
      color: [0.5, 1, 1],
      shape: { ellipse: [1.1, 1.45] },
      rise: 0.25,
    },
  ],
  Card_Play_Ally_Rally: badge('rally.png', [1, 0.55, 0.2, 0.7], QUICK_BEAT),
};

export function buildPacks(): PackBuilder[] {
  return Object.entries(PACKS).map(([name, rows]) => build(name, rows));
}
