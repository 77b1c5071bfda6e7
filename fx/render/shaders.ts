// GLSL ES 3.00 translations of the game's effect shaders, looked up by shader name and keyword set.
// Every program shares one vertex stage; each shader's colour maths lives in its fragment stage, where
// the per-vertex terms of the originals are computed from the interpolated inputs (they are linear).

export type Cull = 'off' | 'back' | 'front';

export interface ShaderEntry {
  /** Source and destination factor: a factor name or a material property in brackets; null draws opaque. */
  readonly blend: readonly [string, string] | null;
  readonly depthWrite: boolean;
  readonly cull: Cull;
  readonly queue: number;
  readonly fragment: string;
}

export const VERTEX_SOURCE = `#version 300 es
in vec3 aPos;
in vec2 aUV0;
in vec2 aUV1;
in vec3 aNormal;
in vec4 aColor;
uniform mat4 uObjectToWorld;
uniform mat4 uViewProj;
out vec2 vUV0;
out vec2 vUV1;
out vec4 vColor;
out vec3 vNormal;
out vec3 vObjPos;
out vec3 vWorld;
void main() {
  vec4 world = uObjectToWorld * vec4(aPos, 1.0);
  gl_Position = uViewProj * world;
  vUV0 = aUV0;
  vUV1 = aUV1;
  vColor = aColor;
  vNormal = aNormal;
  vObjPos = aPos;
  vWorld = world.xyz;
}
`;

const FRAGMENT_HEAD = `#version 300 es
precision highp float;
in vec2 vUV0;
in vec2 vUV1;
in vec4 vColor;
in vec3 vNormal;
in vec3 vObjPos;
in vec3 vWorld;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform vec4 uTime;
uniform mat4 uWorldToObject;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
uniform float _LightingBlend;
out vec4 outColor;
vec4 lighting() { return vec4(vec3(1.0) + _LightingBlend * (uAmbient - vec3(1.0)), 1.0); }
vec4 ambientMix() { return vColor + _LightingBlend * (vec4(uAmbient, 1.0) - vColor); }
vec2 mainUV() { return vUV0 * _MainTex_ST.xy + _MainTex_ST.zw; }
`;

const CUT = `uniform vec4 _Color;
vec4 cut(vec4 m) { return vec4(m.rgb * _Color.rgb, m.a * (_Color.a - m.a)); }
`;

const ROTATE = `vec2 turn(vec2 p, float angle) {
  float c = cos(angle);
  float s = sin(angle);
  return vec2(c * p.x - s * p.y, s * p.x + c * p.y);
}
`;

function fragment(declarations: string, body: string): string {
  return `${FRAGMENT_HEAD}${declarations}void main() {\n${body}\n}\n`;
}

const transparent = (blend: [string, string], cull: Cull, body: string, declarations = ''): ShaderEntry => ({
  blend,
  depthWrite: false,
  cull,
  queue: 3000,
  fragment: fragment(declarations, body),
});

const opaque = (cull: Cull, body: string, declarations = ''): ShaderEntry => ({
  blend: null,
  depthWrite: true,
  cull,
  queue: 2000,
  fragment: fragment(declarations, body),
});

const ADD_MULTIPLY: [string, string] = ['One', 'OneMinusSrcAlpha'];
const ADDITIVE: [string, string] = ['SrcAlpha', 'One'];
const ALPHA: [string, string] = ['SrcAlpha', 'OneMinusSrcAlpha'];

const fresnel = (inverse: boolean): ShaderEntry =>
  transparent(
    ADDITIVE,
    'back',
    `  vec4 V = lighting() * vColor * _Color * _Intensity;
  vec3 eye = (uWorldToObject * vec4(uCamPos, 1.0)).xyz;
  vec3 view = normalize(eye - vObjPos);
  float d = clamp(dot(normalize(vNormal), view), 0.0, 1.0);
  ${inverse ? 'd = 1.0 - d;' : ''}
  float w = 1.0 - _FresnelWidth;
  float f = smoothstep(0.0, 1.0, clamp((d - w) / (1.0 - w), 0.0, 1.0));
  vec4 tex = texture(_MainTex, (vUV0 + vec2(_UScroll, _VScroll)) * _MainTex_ST.xy + _MainTex_ST.zw);
  ${
    inverse
      ? `f = f * _FresnelAlpha * 0.5;
  vec4 rim = f * _FresnelColor * _FresnelIntensity;
  outColor = vec4(tex.rgb * V.rgb * rim.rgb, f) * f;`
      : `float h = f / 2.0;
  vec3 colour = tex.rgb * V.rgb * h * _FresnelColor.rgb * _FresnelIntensity;
  float a = h * _FresnelAlpha;
  outColor = vec4(colour, a) * a;`
  }`,
    `uniform vec4 _Color;
uniform float _Intensity;
uniform float _FresnelWidth;
uniform float _FresnelAlpha;
uniform float _FresnelIntensity;
uniform vec4 _FresnelColor;
uniform float _UScroll;
uniform float _VScroll;
`,
  );

const unlitTexture = (cull: Cull) => opaque(cull, '  outColor = texture(_MainTex, mainUV()) * ambientMix();');
const unlitTextureColor = (cull: Cull) =>
  opaque(cull, '  outColor = texture(_MainTex, mainUV()) * ambientMix() * _Color;', 'uniform vec4 _Color;\n');

/** Shaders without keyword variants, by name. */
const PLAIN: Record<string, ShaderEntry> = {
  'Hero/AddMultiply/AddMultiply': transparent(
    ADD_MULTIPLY,
    'off',
    `  vec4 V = lighting() * 2.0 * _Intensity * vColor;
  outColor = clamp(cut(texture(_MainTex, mainUV())) * V, 0.0, 1.0);`,
    `${CUT}uniform float _Intensity;\n`,
  ),
  'Hero/AddMultiply/AddMultiplyFXRotation': transparent(
    ADD_MULTIPLY,
    'off',
    `  vec2 p = (mainUV() - vec2(0.5 + _RotPivotX, 0.5 + _RotPivotY)) * vec2(_ScaleX, _ScaleY);
  vec4 fx = texture(_FxTex, turn(p, uTime.x * _RotSpeed) + 0.5);
  vec4 V = lighting() * 2.0 * vColor * _Intensity * _Color.a * _FxIntensity;
  outColor = fx * cut(texture(_MainTex, vUV0)) * V;`,
    `${CUT}${ROTATE}uniform sampler2D _FxTex;
uniform float _Intensity;
uniform float _FxIntensity;
uniform float _RotPivotX;
uniform float _RotPivotY;
uniform float _ScaleX;
uniform float _ScaleY;
uniform float _RotSpeed;
`,
  ),
  'Hero/AddMultiply/AddMultiplyFXScrolling': transparent(
    ADD_MULTIPLY,
    'off',
    `  vec4 fx = texture(_FxTex, vUV0 * vec2(_ScaleX, _ScaleY) + uTime.x * vec2(_ScrollX, _ScrollY));
  vec4 V = lighting() * 2.0 * vColor * _Intensity * _Color.a * _FxIntensity;
  outColor = clamp(fx * cut(texture(_MainTex, mainUV())) * V, 0.0, 1.0);`,
    `${CUT}uniform sampler2D _FxTex;
uniform float _Intensity;
uniform float _FxIntensity;
uniform float _ScaleX;
uniform float _ScaleY;
uniform float _ScrollX;
uniform float _ScrollY;
`,
  ),
  'Hero/AddMultiply/AddMultiplyFXScrollingManual': transparent(
    ADD_MULTIPLY,
    'off',
    `  vec2 uv = mainUV();
  vec4 fx = texture(_FxTex, vec2(uv.x * _ScaleX + _ScrollX, uv.y * _ScaleY + _ScrollY));
  vec4 V = lighting() * 2.0 * vColor * _Intensity * _FxIntensity;
  outColor = fx * cut(texture(_MainTex, uv)) * V;`,
    `${CUT}uniform sampler2D _FxTex;
uniform float _Intensity;
uniform float _FxIntensity;
uniform float _ScaleX;
uniform float _ScaleY;
uniform float _ScrollX;
uniform float _ScrollY;
`,
  ),
  'Hero/Additive/Additive': transparent(
    ADDITIVE,
    'off',
    '  outColor = texture(_MainTex, mainUV()) * lighting() * 2.0 * vColor * _TintColor;',
    'uniform vec4 _TintColor;\n',
  ),
  'Hero/Additive/AdditiveFresnelScroll': fresnel(false),
  'Hero/Additive/AdditiveFresnelScrollInverse': fresnel(true),
  'Hero/Diffuse/DiffuseAlphaMaskScroller': opaque(
    'back',
    `  vec4 T = texture(_MainTex, mainUV());
  vec4 scrolling = texture(_ScrollingTex, vUV0 * vec2(_ScaleX, _ScaleY) + uTime.x * vec2(_XSpeed, _YSpeed));
  vec4 V = lighting() * _TintColor;
  vec3 bubbles = scrolling.r * _tint.rgb * T.a * 1.5;
  outColor = vec4((bubbles * _Intensity + T.rgb) * _Fade.rgb, 1.0) * V;`,
    `uniform sampler2D _ScrollingTex;
uniform vec4 _TintColor;
uniform vec4 _tint;
uniform vec4 _Fade;
uniform float _Intensity;
uniform float _ScaleX;
uniform float _ScaleY;
uniform float _XSpeed;
uniform float _YSpeed;
`,
  ),
  'Hero/Multiply/Multiply_AlphaFade': transparent(
    ['DstColor', 'Zero'],
    'back',
    `  vec3 m = _Color.a * (texture(_MainTex, mainUV()).rgb - 1.0) + 1.0;
  outColor = vec4(m, 1.0 - (m.r + m.g + m.b) / 3.0);`,
    'uniform vec4 _Color;\n',
  ),
  'Hero/Particle/Particle Additive': transparent(
    ADDITIVE,
    'off',
    '  outColor = texture(_MainTex, mainUV()) * lighting() * 2.0 * vColor * _Color;',
    'uniform vec4 _Color;\n',
  ),
  'Hero/Particle/Particle Additive + 1': transparent(
    ADDITIVE,
    'off',
    '  outColor = texture(_MainTex, vUV0) * lighting() * vColor * _Color * _ColorMul;',
    'uniform vec4 _Color;\nuniform float _ColorMul;\n',
  ),
  'Hero/Particle/Particles_Transparent': transparent(
    ['[_RgbSrcBlend]', '[_RgbDstBlend]'],
    'off',
    `  vec4 V = lighting() * 2.0 * vColor * _TintColor;
  outColor = texture(_MainTex, mainUV()) * V * vec4(_Intensity, _Intensity, _Intensity, _Alpha);`,
    'uniform vec4 _TintColor;\nuniform float _Intensity;\nuniform float _Alpha;\n',
  ),
  'Hero/Particle/Particles_Transparent_ColorAsAlpha': transparent(
    ALPHA,
    'off',
    `  vec4 V = lighting() * vColor * _TintColor * _Intensity;
  float y = clamp(dot(texture(_MainTex, mainUV()).rgb, vec3(0.3, 0.59, 0.11)) * _AlphaIntensity, 0.0, 1.0);
  outColor = vec4(2.0 * V.rgb, y * V.a);`,
    'uniform vec4 _TintColor;\nuniform float _Intensity;\nuniform float _AlphaIntensity;\n',
  ),
  'Hero/Unlit/Unlit_Texture': unlitTexture('back'),
  'Custom/Card/UnlitTexture': unlitTexture('off'),
  'Hero/Unlit/Unlit_TextureColor': unlitTextureColor('back'),
  'Custom/Card/UnlitTextureTint': unlitTextureColor('off'),
  'Hero/Unlit_Transparent': transparent(
    ALPHA,
    'back',
    '  outColor = texture(_MainTex, mainUV()) * lighting() * vColor;',
  ),
  'Hero/Unlit/Unlit_TransparentColor': transparent(
    ALPHA,
    'back',
    '  outColor = texture(_MainTex, mainUV()) * lighting() * vColor * _Color;',
    'uniform vec4 _Color;\n',
  ),
  'Hero/Unlit/Unlit_Transparent2uvScrollMaskScroll': transparent(
    ALPHA,
    'back',
    `  float tau = uTime.x;
  vec2 a = mainUV();
  vec2 gPoint = tau * vec2(_ScrollGMaskX, _ScrollGMaskY) + vUV1 * _MainTex_ST.xy + _MainTex_ST.zw;
  vec2 rPoint = vec2(tau * _ScrollModX + a.x * _ScaleModX, a.y * _ScaleModY + tau * _ScrollModY) + _Seed;
  vec2 bPoint = (a + vec2(_UVOffsetModMaskU, _UVOffsetModMaskV)) * vec2(_ScaleMaskX, _ScaleMaskY)
    + tau * vec2(_ScrollMaskX, _ScrollMaskY) + _Seed;
  vec2 mainPoint = tau * vec2(_ScrollMainX, _ScrollMainY) + a * _ScaleMainX + vec2(_UVOffsetMainU, _UVOffsetMainV);
  float alpha = texture(_MaskTex, bPoint).b * _MaskModIntensity * texture(_MaskTex, gPoint).g
    * texture(_MaskTex, rPoint).r * _ModIntensity;
  vec4 V = lighting() * vColor * _Intensity * _Color;
  outColor = vec4(texture(_MainTex, mainPoint).rgb, alpha) * V;`,
    `uniform sampler2D _MaskTex;
uniform vec4 _Color;
uniform float _Intensity;
uniform float _ScrollGMaskX;
uniform float _ScrollGMaskY;
uniform float _ScrollModX;
uniform float _ScrollModY;
uniform float _ScaleModX;
uniform float _ScaleModY;
uniform float _Seed;
uniform float _UVOffsetModMaskU;
uniform float _UVOffsetModMaskV;
uniform float _ScaleMaskX;
uniform float _ScaleMaskY;
uniform float _ScrollMaskX;
uniform float _ScrollMaskY;
uniform float _ScrollMainX;
uniform float _ScrollMainY;
uniform float _ScaleMainX;
uniform float _UVOffsetMainU;
uniform float _UVOffsetMainV;
uniform float _MaskModIntensity;
uniform float _ModIntensity;
`,
  ),
  'Legacy Shaders/Particles/Additive': transparent(
    ADDITIVE,
    'off',
    `  vec4 c = 2.0 * vColor * _TintColor * texture(_MainTex, mainUV());
  outColor = vec4(c.rgb, clamp(c.a, 0.0, 1.0));`,
    'uniform vec4 _TintColor;\n',
  ),
};

/** The switches of one `FX/CommonFX` variant. */
interface CommonSwitches {
  rgbr: boolean;
  ramp: boolean;
  second: 'none' | 'noise' | 'mask';
  global: boolean;
  rotation: boolean;
  dissolve: 'none' | 'main' | 'second';
  secondRgbr: boolean;
}

function commonSwitches(keywords: readonly string[]): CommonSwitches {
  const has = (k: string) => keywords.includes(k);
  return {
    rgbr: has('_TEXTURETYPE_RGBR'),
    ramp: has('_COLORING_RAMP'),
    second: has('_SECONDTEXTURE_NOISEUV') ? 'noise' : has('_SECONDTEXTURE_MASK') ? 'mask' : 'none',
    global: has('_SECONDTEXGLOBALUV_ON'),
    rotation: has('_SECONDTEXROTATION_ON'),
    dissolve: has('_DISSOLVE_MAINALPHA') ? 'main' : has('_DISSOLVE_SECONDALPHA') ? 'second' : 'none',
    secondRgbr: has('_SECONDTEXTURETYPE_RGBR'),
  };
}

/** The keyword sets of `FX/CommonFX` that have a program. */
export const COMMON_FX_KEYWORD_SETS: readonly string[] = [
  '_COLORING_RAMP _DISSOLVE_NONE _SECONDTEXGLOBALUV_ON _SECONDTEXTURETYPE_RGBR _SECONDTEXTURE_NOISEUV _TEXTURETYPE_RGBR',
  '_COLORING_RAMP _DISSOLVE_MAINALPHA _SECONDTEXGLOBALUV_ON _SECONDTEXTURETYPE_RGBR _SECONDTEXTURE_NOISEUV _TEXTURETYPE_RGBR',
  '_COLORING_NONE _DISSOLVE_NONE _SECONDTEXTURETYPE_RGBR _SECONDTEXTURE_NONE _TEXTURETYPE_RGBR',
  '_COLORING_RAMP _DISSOLVE_NONE _SECONDTEXTURETYPE_RGBR _SECONDTEXTURE_NONE _TEXTURETYPE_RGBR',
  '_COLORING_RAMP _DISSOLVE_MAINALPHA _SECONDTEXTURETYPE_RGBR _SECONDTEXTURE_NONE _TEXTURETYPE_RGBR',
  '_COLORING_NONE _DISSOLVE_SECONDALPHA _SECONDTEXTURETYPE_RGBA _SECONDTEXTURE_MASK _TEXTURETYPE_RGBA',
  '_COLORING_NONE _DISSOLVE_NONE _SECONDTEXTURETYPE_RGBR _SECONDTEXTURE_NONE _TEXTURETYPE_RGBA',
  '_COLORING_RAMP _DISSOLVE_MAINALPHA _SECONDTEXTURETYPE_RGBR _SECONDTEXTURE_MASK _TEXTURETYPE_RGBA',
  '_COLORING_RAMP _DISSOLVE_SECONDALPHA _SECONDTEXTURETYPE_RGBR _SECONDTEXTURE_MASK _TEXTURETYPE_RGBR',
  '_COLORING_NONE _DISSOLVE_NONE _SECONDTEXROTATION_ON _SECONDTEXTURETYPE_RGBR _SECONDTEXTURE_MASK _TEXTURETYPE_RGBR',
  '_COLORING_RAMP _DISSOLVE_MAINALPHA _SECONDTEXTURETYPE_RGBR _SECONDTEXTURE_NOISEUV _TEXTURETYPE_RGBA',
];

function commonFx(s: CommonSwitches): ShaderEntry {
  const lines: string[] = [];
  const add = (line: string) => lines.push(`  ${line}`);
  add('vec2 u = mainUV();');
  add('u = u + _SwapUV * (u.yx - u);');
  if (s.second !== 'none') {
    add(`vec2 s = ${s.global ? 'vWorld.xz' : 'vUV0'} * _SecondTex_ST.xy + _SecondTex_ST.zw;`);
    add('s = s + _SecondTexSwapUV * (s.yx - s);');
    add('s += fract(uTime.z * _SecondTexSpeed_NoiseForce.xy);');
    if (s.rotation) {
      add('vec2 pivot = _SecondTex_ST.xy / 2.0;');
      add('s = turn(s - pivot, _SecondTexRotSpeed * uTime.z - _SecondTexInitRot * 0.017453) + pivot;');
    }
    add('vec4 second = texture(_SecondTex, clampUV(s, _SecondTexClampUV));');
  }
  add('vec4 c = vColor * _Color;');
  add('float vertexAlpha = max(vColor.a, _IgnoreVertexAlpha);');
  if (s.dissolve === 'second') add('c.a = 1.0;');
  if (s.dissolve === 'main') add('c.a = vertexAlpha;');
  add('float m = clamp(2.0 * max(c.r, max(c.g, c.b)) - 1.0, 0.0, 1.0);');
  add('vec4 V = c.a * _AlphaMul * vec4(2.0 * c.rgb, 1.0 - m);');
  if (s.dissolve !== 'none') {
    add('float d = max(_DissolveFactor * 1.01, 1.0 - vColor.a - _MinAlpha);');
    add('float D = d * (2.0 * _DissolveSmoothness + 1.0) - _DissolveSmoothness;');
  }
  if (s.second === 'noise') add('u += (second.xy * 2.0 - 1.0) * _SecondTexSpeed_NoiseForce.zw;');
  add('vec4 t = texture(_MainTex, clampUV(u, _ClampUV));');
  add(`float a = ${s.rgbr ? 't.r' : 't.a'};`);
  add('float mx = max(a, _PremultipliedRGBTexture);');
  add('vec3 base = t.rgb + _ColorAdd.rgb;');
  if (s.ramp) {
    add('float M = _MiddlePointPos;');
    add('float g = base.g * mx;');
    add('float k = clamp((g - M) * 5.0, 0.0, 1.0);');
    add('vec3 hi = (g - M) / (1.0 - M) * (_WhiteColor.rgb - _MidColor.rgb) + _MidColor.rgb;');
    add('vec3 lo = g / M * (_MidColor.rgb - _LastColor.rgb) + _LastColor.rgb;');
    add('vec4 colour = vec4(base * mx * (lo + k * (hi - lo)) * _ColorMul, a);');
  } else {
    add('vec4 colour = vec4(base * mx * _ColorMul, a);');
  }
  const maskTerm = '(_Color2.a * (second.r - 1.0) + 1.0)';
  if (s.dissolve === 'main') {
    add('float sm = _DissolveSmoothness;');
    add('float lo0 = clamp(D - sm, 0.0, 1.0) - 0.00001;');
    add('float hi0 = clamp(D + sm, 0.0, 1.0);');
    add('float f = smoothstep(0.0, 1.0, clamp((a - lo0) / (hi0 - lo0), 0.0, 1.0));');
    if (s.second === 'mask') add(`f *= ${maskTerm};`);
    add('outColor = f * colour * V;');
  } else if (s.dissolve === 'second') {
    add('float e0 = 2.0 * (D + _DissolveFactor) - 1.0;');
    add(
      `float f = pow(clamp(${s.secondRgbr ? 'second.r' : 'second.a'} - e0, 0.0, 1.0), 10.0 * _DissolveSmoothness);`,
    );
    add('vec4 r = f * colour;');
    add('float edge = clamp(r.a * 1000000.0, 0.0, 1.0) * a * pow(1.0 - f, 10.0);');
    add('r.rgb += edge * _Color2.rgb * _ColorMul2 * vertexAlpha;');
    add('outColor = r * V;');
  } else if (s.second === 'mask') {
    add(`outColor = ${maskTerm} * colour * V;`);
  } else {
    add('outColor = colour * V;');
  }
  return transparent(
    ['[_SrcBlendOutline]', '[_DstBlendOutline]'],
    'off',
    lines.join('\n'),
    `${ROTATE}uniform sampler2D _SecondTex;
uniform vec4 _SecondTex_ST;
uniform float _SwapUV;
uniform float _SecondTexSwapUV;
uniform vec4 _SecondTexSpeed_NoiseForce;
uniform float _SecondTexRotSpeed;
uniform float _SecondTexInitRot;
uniform float _SecondTexClampUV;
uniform float _ClampUV;
uniform vec4 _Color;
uniform vec4 _Color2;
uniform float _IgnoreVertexAlpha;
uniform float _AlphaMul;
uniform float _DissolveFactor;
uniform float _MinAlpha;
uniform float _DissolveSmoothness;
uniform float _PremultipliedRGBTexture;
uniform vec4 _ColorAdd;
uniform float _MiddlePointPos;
uniform vec4 _WhiteColor;
uniform vec4 _MidColor;
uniform vec4 _LastColor;
uniform float _ColorMul;
uniform float _ColorMul2;
vec2 clampUV(vec2 p, float k) { return p + k * (clamp(p, 0.0, 1.0) - p); }
`,
  );
}

const TABLE = new Map<string, ShaderEntry>(Object.entries(PLAIN));
for (const set of COMMON_FX_KEYWORD_SETS)
  TABLE.set(`FX/CommonFX|${set}`, commonFx(commonSwitches(set.split(' '))));

/** The program key of a material: shader name, "|", its keywords sorted and joined by spaces. */
export function programKey(shader: string, keywords: readonly string[]): string {
  return `${shader}|${[...keywords].sort().join(' ')}`;
}

/** The entry for the key, else for the shader name alone; undefined when the table has neither. */
export function shaderEntry(shader: string, keywords: readonly string[]): ShaderEntry | undefined {
  return TABLE.get(programKey(shader, keywords)) ?? TABLE.get(shader);
}

/** The render queue a shader draws in when its material sets none (unknown shaders: 3000). */
export function shaderQueue(shader: string, keywords: readonly string[]): number {
  return shaderEntry(shader, keywords)?.queue ?? 3000;
}

/** Blend factor names, in the order a material property indexes them. */
export const BLEND_FACTORS = [
  'Zero',
  'One',
  'DstColor',
  'SrcColor',
  'OneMinusDstColor',
  'SrcAlpha',
  'OneMinusSrcColor',
  'DstAlpha',
  'OneMinusDstAlpha',
  'SrcAlphaSaturate',
  'OneMinusSrcAlpha',
] as const;

export type BlendFactor = (typeof BLEND_FACTORS)[number];

/** A factor of the table resolved for a material: a name, or a bracketed property indexing the list. */
export function blendFactor(spec: string, floats: ReadonlyMap<string, number>): BlendFactor {
  const property = /^\[(.+)\]$/.exec(spec);
  if (property) {
    const index = floats.get(property[1]!);
    if (index === undefined) return 'One';
    return BLEND_FACTORS[Math.trunc(index)] ?? 'One';
  }
  return (BLEND_FACTORS as readonly string[]).includes(spec) ? (spec as BlendFactor) : 'One';
}
