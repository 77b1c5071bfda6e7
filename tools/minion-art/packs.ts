// The minion effect packs in the program's pack format, built from a few reusable parts: full-view
// planes that carry a layer image or a texture at a height above or under the card, pulsing and spinning
// clips, and particle systems. The camera maps the 300×350 minion view onto the world: 100 pixels per
// unit, the portrait's centre (152, 164) at the origin, +z up the screen, +y towards the viewer.

import { RING } from './textures';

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
const VIEW_PX = { w: 300, h: 350 };

/** A rectangle of the view in pixels from its top left corner. */
interface Crop {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** The keyword badge's square (a disc of radius 22 at (152, 300) in the layer image) with a margin. */
const BADGE_CROP: Crop = { x: 126, y: 274, w: 52, h: 52 };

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
  speed: number;
  color: [number, number, number];
  /** Ellipse around the card (radius x, z) or a box (size x, z) over it. */
  shape: { ellipse: [number, number] } | { box: [number, number] };
  /** Drift up the screen, units per second. */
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
      startSpeed: constant(s.speed),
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

  private ringMeshIndex(): number {
    let index = this.meshes.findIndex((m) => m.name === 'Ring');
    if (index < 0) index = this.meshes.push(ringMesh()) - 1;
    return index;
  }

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

  /**
   * A plane at height `y`: the whole view by default, or `size` (x, z) at `at` (x, z), or only the
   * `crop` rectangle of a whole-view image (its pixels, left and top from the view's corner), which
   * looks the same where the image has anything and shades far fewer pixels.
   */
  plane(
    name: string,
    y: number,
    material: Material,
    options: {
      at?: [number, number];
      size?: [number, number];
      crop?: Crop;
      /** Draw only the ring of the ring texture (the same pixels, far fewer shaded). */
      ring?: boolean;
      clips?: Clip[];
    } = {},
  ): this {
    if (options.crop) {
      const c = options.crop;
      const slot = material.textures._MainTex!;
      slot.scale = [c.w / VIEW_PX.w, c.h / VIEW_PX.h];
      slot.offset = [c.x / VIEW_PX.w, 1 - (c.y + c.h) / VIEW_PX.h];
      options = {
        ...options,
        at: [VIEW.x + (c.x + c.w / 2 - VIEW_PX.w / 2) / 100, VIEW.z - (c.y + c.h / 2 - VIEW_PX.h / 2) / 100],
        size: [c.w / 100, c.h / 100],
      };
    }
    const [x, z] = options.at ?? [VIEW.x, VIEW.z];
    const [w, h] = options.size ?? [VIEW.w, VIEW.h];
    const node: Record<string, unknown> = {
      name,
      pos: [x, y, z],
      scale: [w, 1, h],
      mesh: options.ring ? this.ringMeshIndex() : 0,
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

  sparkles(name: string, y: number, s: Sparkles, color: Color): this {
    this.particles.push(particleRecord(s));
    this.node({
      name,
      pos: [0, y, 0],
      particle: this.particles.length - 1,
      materials: [this.material(sparkMaterial(`${name}Spark`, color))],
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

/**
 * The unit plane cut to the ring texture's ring (with a margin for filtering from coarser mip levels):
 * an elliptic band of `segments` quads, whose outer edge stays inside the plane.
 */
function ringMesh(segments = 64) {
  const margin = 0.08;
  const inner = 1 - RING.halfWidth - margin;
  const outer = 1 + RING.halfWidth + margin;
  const rx = RING.rx / RING.w;
  const rz = RING.ry / RING.h;
  const pos: number[] = [];
  const uv0: number[] = [];
  const normals: number[] = [];
  const tri: number[] = [];
  const clampHalf = (v: number) => Math.min(0.5, Math.max(-0.5, v));
  for (let i = 0; i < segments; i += 1) {
    const a = (i / segments) * Math.PI * 2;
    for (const d of [inner, outer]) {
      const x = round(clampHalf(Math.cos(a) * rx * d));
      const z = round(clampHalf(Math.sin(a) * rz * d));
      pos.push(x, 0, z);
      uv0.push(round(x + 0.5), round(z + 0.5));
      normals.push(0, 1, 0);
    }
    const [i0, o0, i1, o1] = [2 * i, 2 * i + 1, (2 * i + 2) % (2 * segments), (2 * i + 3) % (2 * segments)];
    // Clockwise seen from above, as the plane's own triangles.
    tri.push(i0, i1, o0, o0, i1, o1);
  }
  return { name: 'Ring', pos, uv0, normals, sub: [tri] };
}

const FRAME: [number, number] = [2.3, 2.96];
const BADGE_AT: [number, number] = [0, -1.36];

function taunt(name: string, image: string, glow: Color): PackBuilder {
  return new PackBuilder(name)
    .plane('Glow', -0.12, additive('Glow', 'glow.png', glow), {
      size: [3.2, 3.6],
      clips: [pulse('Breathe', '_TintColor.a', glow[3] * 0.4, glow[3], 2.4)],
    })
    .plane('Shield', -0.1, alphaImage('Shield', image));
}

function badgePack(
  name: string,
  image: string,
  glow: Color,
  rise: [number, number, number] | null,
): PackBuilder {
  const pack = new PackBuilder(name)
    .plane('Badge', 0.2, alphaImage('Badge', image), { crop: BADGE_CROP })
    .plane('Pulse', 0.25, additive('Pulse', 'glow.png', glow), {
      at: BADGE_AT,
      size: [0.9, 0.9],
      clips: [pulse('Beat', '_TintColor.a', 0.05, glow[3], 1.2)],
    });
  if (rise)
    pack.sparkles(
      'Bubbles',
      0.3,
      {
        rate: 5,
        life: [0.8, 1.3],
        size: [0.06, 0.12],
        speed: 0,
        color: rise,
        shape: { box: [0.3, 0.1] },
        rise: 0.45,
      },
      [1, 1, 1, 1],
    );
  return pack;
}

export function buildPacks(): PackBuilder[] {
  return [
    taunt('Card_Play_Ally_Taunt', 'taunt.png', [0.55, 0.6, 0.7, 0.35]),
    taunt('Card_Play_Ally_Taunt_Premium', 'taunt_premium.png', [1, 0.8, 0.3, 0.45]).sparkles(
      'Gold',
      0.4,
      {
        rate: 6,
        life: [0.8, 1.4],
        size: [0.08, 0.16],
        speed: 0,
        color: [1, 0.85, 0.4],
        shape: { ellipse: [1.25, 1.5] },
        rise: 0.1,
      },
      [1, 1, 1, 1],
    ),
    new PackBuilder('Card_Play_Ally_DivineShield')
      .plane('Bubble', 0.4, alphaImage('Bubble', 'divine-shield.png'))
      .plane('Shine', 0.45, additive('Shine', 'ring.png', [1, 0.85, 0.35, 0.5]), {
        size: [2.5, 3.1],
        ring: true,
        clips: [pulse('Shimmer', '_TintColor.a', 0.15, 0.5, 1.8)],
      }),
    new PackBuilder('Card_Play_Ally_WindFury_Idle')
      .plane('Swirl', 0.3, additive('Swirl', 'swirl.png', [0.45, 0.7, 0.9, 0.3]), {
        size: [2.8, 2.8 * 1.28],
        clips: [spin('Turn', 3)],
      })
      .plane('Gust', 0.32, scrolling('Gust', 'ring.png', 'streaks.png', [0.8, 0.9, 1, 0.5]), {
        size: [2.6, 3.2],
        ring: true,
      }),
    new PackBuilder('Card_Play_Ally_Stealth').plane(
      'Veil',
      0.35,
      alphaImage('Veil', 'smoke.png', [0.32, 0.28, 0.42, 0.8]),
      { size: [2.9, 2.9], clips: [spin('Drift', 24)] },
    ),
    new PackBuilder('Card_Play_Ally_Frozen')
      .plane('Ice', 0.35, alphaImage('Ice', 'frost.png', [0.55, 0.7, 0.8, 0.95]), { size: FRAME })
      .sparkles(
        'Glints',
        0.5,
        {
          rate: 7,
          life: [0.5, 1],
          size: [0.08, 0.18],
          speed: 0,
          color: [0.7, 0.9, 1],
          shape: { box: [1.8, 2.4] },
          rise: 0,
        },
        [1, 1, 1, 1],
      ),
    new PackBuilder('Card_Play_Ally_DeathRattle_Idle')
      .plane('Badge', 0.2, alphaImage('Badge', 'deathrattle.png'), { crop: BADGE_CROP })
      .plane('Pulse', 0.25, additive('Pulse', 'glow.png', [0.6, 0.4, 1, 0.7]), {
        at: BADGE_AT,
        size: [0.9, 0.9],
        clips: [pulse('Beat', '_TintColor.a', 0.1, 0.7, 1.6)],
      }),
    badgePack('Card_Play_Ally_Poisonous_Quick', 'poisonous.png', [0.3, 1, 0.3, 0.7], [0.5, 1, 0.4]),
    badgePack('Card_Play_Ally_Venomous_Quick', 'venomous.png', [0.8, 0.3, 1, 0.7], [0.85, 0.45, 1]),
    new PackBuilder('Card_Play_Ally_Avenge').plane(
      'Ember',
      0.25,
      additive('Ember', 'ring.png', [1, 0.3, 0.2, 0.5]),
      {
        size: [2.4, 3.05],
        ring: true,
        clips: [pulse('Count', '_TintColor.a', 0.1, 0.55, 1)],
      },
    ),
    new PackBuilder('Card_Play_Ally_Reborn')
      .plane('Halo', 0.2, additive('Halo', 'ring.png', [0.4, 1, 1, 0.6]), {
        size: [2.45, 3.1],
        ring: true,
        clips: [pulse('Breathe', '_TintColor.a', 0.3, 0.65, 2.2)],
      })
      .sparkles(
        'Wisps',
        0.3,
        {
          rate: 8,
          life: [0.8, 1.5],
          size: [0.06, 0.14],
          speed: 0,
          color: [0.5, 1, 1],
          shape: { ellipse: [1.1, 1.45] },
          rise: 0.25,
        },
        [1, 1, 1, 1],
      ),
    badgePack('Card_Play_Ally_Rally', 'rally.png', [1, 0.55, 0.2, 0.7], null),
  ];
}
