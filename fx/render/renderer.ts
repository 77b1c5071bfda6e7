// Draws effect scenes with WebGL2 into one transparent canvas, one scissored viewport per minion, seen by
// the camera of the effect folder. The card itself is put into the depth buffer only, so that effect
// parts under it stay hidden while the page's own layers show the card.
import type { Vec3 } from '../math';
import type { FxCamera } from '../pack/camera';
import { particleMaterial, submeshMaterial } from '../pack/materials';
import { parsePack } from '../pack/read-pack';
import type { FxMaterial, FxMesh, FxNode, FxPack } from '../pack/types';
import type { FxParticleSystem } from '../particles/system';
import { VERTEX_FLOATS } from '../particles/vertices';
import type { MaterialOverrides } from '../player/node-state';
import type { FxInstance } from '../player/instance';
import { FxScene } from '../player/scene';
import { reportOnce } from '../report';
import {
  blendFactor,
  programKey,
  shaderEntry,
  shaderQueue,
  VERTEX_SOURCE,
  type BlendFactor,
  type ShaderEntry,
} from './shaders';
import { byQueue, VIEW_HEIGHT, VIEW_WIDTH, viewProjection } from './view';

export interface FxRendererOptions {
  /** Asset folder of the packs (`<base>/<pack>/fx.json`, textures in `<base>/_tex/`). */
  readonly base: string;
  readonly camera: FxCamera;
  /** Image whose alpha is the card frame's silhouette (used when the camera has no occluders). */
  readonly frameMask: string;
  readonly onLost: () => void;
  readonly camPos?: Vec3;
  readonly ambient?: Vec3;
}

/** A scene drawn into a rectangle of the canvas, in canvas pixels from the top left. */
export interface FxViewport {
  readonly scene: FxScene;
  readonly x: number;
  readonly y: number;
  readonly w: number;
  readonly h: number;
}

const ATTRIBUTES = ['aPos', 'aNormal', 'aUV0', 'aUV1', 'aColor'] as const;
type Attribute = (typeof ATTRIBUTES)[number];
/** Float offset of each attribute in a particle vertex of 12 floats. */
const PARTICLE_OFFSETS: Record<Attribute, number> = { aPos: 0, aNormal: 3, aUV0: 6, aUV1: 6, aColor: 8 };
const ATTRIBUTE_SIZES: Record<Attribute, number> = { aPos: 3, aNormal: 3, aUV0: 2, aUV1: 2, aColor: 4 };
const PARTICLE_STRIDE = 48;
/** Every program links its attributes at these locations, so one vertex array object serves them all. */
const LOCATIONS: Record<Attribute, number> = { aPos: 0, aNormal: 1, aUV0: 2, aUV1: 3, aColor: 4 };
const IDENTITY = Float32Array.of(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
const ZERO_MATRIX = new Float32Array(16);

const CARD_ELLIPSE = { cx: 152, cy: 164, rx: 87, ry: 120 };

interface UniformInfo {
  readonly name: string;
  readonly type: number;
  readonly location: WebGLUniformLocation;
  /** The value last given to the program (uniforms keep theirs between draws): NaN or null before. */
  scalar: number;
  vector: Float32Array | null;
}

interface Program {
  readonly program: WebGLProgram;
  readonly uniforms: readonly UniformInfo[];
  readonly usesWorldToObject: boolean;
  readonly blend: readonly [BlendFactor, BlendFactor] | null;
  readonly blendSpec: readonly [string, string] | null;
  readonly depthWrite: boolean;
  readonly cull: 'off' | 'back' | 'front';
}

/** A program handed to the driver whose link status nobody has asked for yet. */
interface Linking {
  readonly key: string;
  readonly program: WebGLProgram;
  readonly shaders: readonly WebGLShader[];
}

interface MeshBuffers {
  readonly vao: WebGLVertexArrayObject;
  readonly sub: { buffer: WebGLBuffer; count: number }[];
}

interface ParticleBuffers {
  readonly vertices: WebGLBuffer;
  readonly indexes: WebGLBuffer;
  readonly vao: WebGLVertexArrayObject;
  vertexBytes: number;
  indexVersion: number;
}

/** GL state set during a frame, so that draws skip the calls that would set it to what it already is. */
interface DrawState {
  program: WebGLProgram | null;
  vao: WebGLVertexArrayObject | null | undefined;
  blend: string;
  depthWrite: boolean | null;
  cull: string;
  unit: number;
  textures: (WebGLTexture | null)[];
}

interface DrawItem {
  queue: number;
  number: number;
  instance: FxInstance;
  node: number;
  material: FxMaterial;
  submesh: number;
  system: FxParticleSystem | null;
}

const FACTOR_GL: Record<BlendFactor, number> = {
  Zero: 0,
  One: 1,
  DstColor: 0x0306,
  SrcColor: 0x0300,
  OneMinusDstColor: 0x0307,
  SrcAlpha: 0x0302,
  OneMinusSrcColor: 0x0301,
  DstAlpha: 0x0304,
  OneMinusDstAlpha: 0x0305,
  SrcAlphaSaturate: 0x0308,
  OneMinusSrcAlpha: 0x0303,
};

/** The error of a WebGL call that answered null. */
function made<T>(value: T | null, call: string): T {
  if (value === null) throw new Error(`[minion-fx] WebGL: ${call} вернул null`);
  return value;
}

function invert4(m: Float64Array | Float32Array, inv: Float32Array): Float32Array {
  const [a00, a01, a02, a03, a10, a11, a12, a13, a20, a21, a22, a23, a30, a31, a32, a33] =
    m as unknown as number[];
  const b00 = a00! * a11! - a01! * a10!;
  const b01 = a00! * a12! - a02! * a10!;
  const b02 = a00! * a13! - a03! * a10!;
  const b03 = a01! * a12! - a02! * a11!;
  const b04 = a01! * a13! - a03! * a11!;
  const b05 = a02! * a13! - a03! * a12!;
  const b06 = a20! * a31! - a21! * a30!;
  const b07 = a20! * a32! - a22! * a30!;
  const b08 = a20! * a33! - a23! * a30!;
  const b09 = a21! * a32! - a22! * a31!;
  const b10 = a21! * a33! - a23! * a31!;
  const b11 = a22! * a33! - a23! * a32!;
  const det = b00 * b11 - b01 * b10 + b02 * b09 + b03 * b08 - b04 * b07 + b05 * b06;
  if (!det || !Number.isFinite(det)) return inv.fill(0);
  const d = 1 / det;
  inv.set([
    (a11! * b11 - a12! * b10 + a13! * b09) * d,
    (a02! * b10 - a01! * b11 - a03! * b09) * d,
    (a31! * b05 - a32! * b04 + a33! * b03) * d,
    (a22! * b04 - a21! * b05 - a23! * b03) * d,
    (a12! * b08 - a10! * b11 - a13! * b07) * d,
    (a00! * b11 - a02! * b08 + a03! * b07) * d,
    (a32! * b02 - a30! * b05 - a33! * b01) * d,
    (a20! * b05 - a22! * b02 + a23! * b01) * d,
    (a10! * b10 - a11! * b08 + a13! * b06) * d,
    (a01! * b08 - a00! * b10 - a03! * b06) * d,
    (a30! * b04 - a31! * b02 + a33! * b00) * d,
    (a21! * b02 - a20! * b04 - a23! * b00) * d,
    (a11! * b07 - a10! * b09 - a12! * b06) * d,
    (a00! * b09 - a01! * b07 + a02! * b06) * d,
    (a31! * b01 - a30! * b03 - a32! * b00) * d,
    (a20! * b03 - a21! * b01 + a22! * b00) * d,
  ]);
  return inv;
}

const SILHOUETTE_VERTEX = `#version 300 es
uniform float uDepth;
const vec2 corners[4] = vec2[4](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, 1.0));
void main() { gl_Position = vec4(corners[gl_VertexID], uDepth, 1.0); }
`;
const SILHOUETTE_FRAGMENT = `#version 300 es
precision highp float;
uniform vec4 uViewport;
uniform sampler2D uMask;
out vec4 outColor;
void main() {
  vec2 p = vec2((gl_FragCoord.x - uViewport.x) / uViewport.z * ${VIEW_WIDTH}.0,
                (uViewport.y + uViewport.w - gl_FragCoord.y) / uViewport.w * ${VIEW_HEIGHT}.0);
  vec2 e = (p - vec2(${CARD_ELLIPSE.cx}.0, ${CARD_ELLIPSE.cy}.0)) / vec2(${CARD_ELLIPSE.rx}.0, ${CARD_ELLIPSE.ry}.0);
  float alpha = texture(uMask, vec2(p.x / ${VIEW_WIDTH}.0, 1.0 - p.y / ${VIEW_HEIGHT}.0)).a;
  if (dot(e, e) > 1.0 && alpha < 0.5) discard;
  outColor = vec4(0.0);
}
`;
const OCCLUDER_VERTEX = `#version 300 es
in vec3 aPos;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * vec4(aPos, 1.0); }
`;
const DEPTH_FRAGMENT = `#version 300 es
precision highp float;
out vec4 outColor;
void main() { outColor = vec4(0.0); }
`;

export class FxRenderer {
  readonly gl: WebGL2RenderingContext;
  lost = false;
  private readonly options: FxRendererOptions;
  private programs = new Map<string, Program | null>();
  private linking = new Map<string, Linking>();
  private readonly parallelCompile: { readonly COMPLETION_STATUS_KHR: number } | null;
  private meshBuffers = new Map<FxMesh, MeshBuffers>();
  private textures = new Map<string, WebGLTexture>();
  private textureLoads = new Map<string, Promise<void>>();
  private particleBuffers = new Map<FxParticleSystem, ParticleBuffers>();
  private white: WebGLTexture;
  private readonly viewProj: Float32Array;
  private readonly camPos: Vec3;
  private readonly ambient: Vec3;
  private occluders: { pos: WebGLBuffer; tri: WebGLBuffer; count: number }[] = [];
  private occluderProgram: WebGLProgram | null = null;
  private silhouette: { program: WebGLProgram; mask: WebGLTexture | null } | null = null;
  private readonly packs = new Map<string, Promise<FxPack>>();
  private readonly main: FxScene;
  private readonly onLostEvent = (event: Event) => this.loseContext(event);
  private readonly time = new Float32Array(4);
  private readonly objectToWorld = new Float32Array(16);
  private readonly worldToObject = new Float32Array(16);
  private readonly vector = new Float32Array(4);
  private readonly pixel = new Uint8Array(4);
  private readonly items: DrawItem[] = [];
  private depthUniforms: Map<string, WebGLUniformLocation | null> = new Map();
  private state: DrawState = freshState();

  constructor(
    readonly canvas: HTMLCanvasElement,
    options: FxRendererOptions,
  ) {
    this.options = options;
    const gl = canvas.getContext('webgl2', { premultipliedAlpha: true, alpha: true, antialias: false });
    if (!gl) throw new Error('WebGL2 недоступен');
    this.gl = gl;
    this.parallelCompile = gl.getExtension('KHR_parallel_shader_compile') as {
      readonly COMPLETION_STATUS_KHR: number;
    } | null;
    this.viewProj = viewProjection(options.camera);
    this.camPos = options.camPos ?? [0, 20, 0];
    this.ambient = options.ambient ?? [1, 1, 1];
    canvas.addEventListener('webglcontextlost', this.onLostEvent);
    this.white = this.solidTexture(255);
    // A mesh without some attribute reads this constant instead (generic values are not per-array state).
    for (const location of Object.values(LOCATIONS)) gl.vertexAttrib4f(location, 1, 1, 1, 1);
    this.prepareDepthMask();
    this.main = this.createScene();
  }

  /** A scene whose packs load through this renderer and whose removed instances free their buffers. */
  createScene(prewarm = 0): FxScene {
    return new FxScene((name) => this.loadPack(name), {
      prewarm,
      onRemove: (instance) => this.freeInstance(instance),
    });
  }

  send(event: string): void {
    this.main.send(event);
  }

  set(names: readonly string[]): Promise<void> {
    return this.main.set(names);
  }

  /** Number of particle systems that hold GL buffers (freed with their scenes). */
  get particleBufferCount(): number {
    return this.particleBuffers.size;
  }

  render(seconds: number, viewports?: readonly FxViewport[]): void {
    if (this.lost) return;
    const gl = this.gl;
    const list = viewports ?? [{ scene: this.main, x: 0, y: 0, w: this.canvas.width, h: this.canvas.height }];
    gl.viewport(0, 0, this.canvas.width, this.canvas.height);
    gl.disable(gl.SCISSOR_TEST);
    gl.colorMask(true, true, true, true);
    gl.depthMask(true);
    gl.clearColor(0, 0, 0, 0);
    gl.clearDepth(1);
    gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
    gl.enable(gl.DEPTH_TEST);
    gl.depthFunc(gl.LEQUAL);
    gl.frontFace(gl.CW);
    this.state = freshState();
    this.time[0] = seconds / 20;
    this.time[1] = seconds;
    this.time[2] = seconds * 2;
    this.time[3] = seconds * 3;
    for (const view of list) {
      view.scene.step(seconds);
      if (view.scene.effects.size === 0) continue;
      const x = Math.round(view.x);
      const y = Math.round(this.canvas.height - view.y - view.h);
      const w = Math.round(view.w);
      const h = Math.round(view.h);
      gl.enable(gl.SCISSOR_TEST);
      gl.viewport(x, y, w, h);
      gl.scissor(x, y, w, h);
      gl.depthMask(true);
      gl.clear(gl.DEPTH_BUFFER_BIT);
      this.drawScene(view.scene, x, y, w, h);
      if (this.lost) return;
    }
    this.bindVertexArray(null);
    gl.disable(gl.SCISSOR_TEST);
  }

  /** Waits until the GL has drawn what it was given (a one-pixel read waits for all of it). */
  finish(): void {
    if (this.lost) return;
    const gl = this.gl;
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, this.pixel);
  }

  destroy(): void {
    this.main.clear();
    this.canvas.removeEventListener('webglcontextlost', this.onLostEvent);
    this.gl.getExtension('WEBGL_lose_context')?.loseContext();
    this.lost = true;
  }

  // ---- packs and textures ----

  private loadPack(name: string): Promise<FxPack> {
    let pending = this.packs.get(name);
    if (!pending) {
      pending = this.fetchPack(name);
      this.packs.set(name, pending);
      pending.catch(() => this.packs.delete(name));
    }
    return pending;
  }

  private async fetchPack(name: string): Promise<FxPack> {
    const response = await fetch(`${this.options.base}/${name}/fx.json`);
    if (!response.ok) throw new Error(`нет пакета эффекта ${name}: HTTP ${response.status}`);
    const pack = parsePack(await response.text(), name);
    const files = new Set<string>();
    const used = new Set<number>();
    for (const node of pack.nodes) for (const m of node.materials) if (m !== null) used.add(m);
    for (const m of used)
      for (const slot of pack.materials[m]!.textures.values()) files.add(textureKey(slot));
    await Promise.all([...files].map((key) => this.textureReady(key)).concat(this.preparePrograms(pack)));
    return pack;
  }

  /** The texture for `file` with its wrap pair; transparent until (and unless) its image loads. */
  private texture(key: string): WebGLTexture {
    let texture = this.textures.get(key);
    if (!texture) {
      texture = this.solidTexture(0);
      this.textures.set(key, texture);
      void this.textureReady(key);
    }
    return texture;
  }

  private textureReady(key: string): Promise<void> {
    let load = this.textureLoads.get(key);
    if (!load) {
      this.texture(key);
      load = this.loadTexture(key);
      this.textureLoads.set(key, load);
    }
    return load;
  }

  private async loadTexture(key: string): Promise<void> {
    const { file, wrap } = parseTextureKey(key);
    try {
      const image = await loadImage(`${this.options.base}/_tex/${file}`);
      const texture = this.textures.get(key);
      if (this.lost || !texture) return;
      const gl = this.gl;
      this.state = freshState();
      gl.bindTexture(gl.TEXTURE_2D, texture);
      gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, true);
      gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
      gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, image);
      gl.generateMipmap(gl.TEXTURE_2D);
      // The effects are not seen at changing scales, where blending two mip levels would show; a software
      // GL samples half as much from the nearest one.
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR_MIPMAP_NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, wrap[0] === 1 ? gl.CLAMP_TO_EDGE : gl.REPEAT);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, wrap[1] === 1 ? gl.CLAMP_TO_EDGE : gl.REPEAT);
    } catch (error) {
      console.warn(`[minion-fx] текстура ${file} не загрузилась: ${(error as Error).message}`);
    }
  }

  private solidTexture(value: number): WebGLTexture {
    const gl = this.gl;
    const texture = made(gl.createTexture(), 'createTexture');
    this.state = freshState();
    gl.bindTexture(gl.TEXTURE_2D, texture);
    gl.texImage2D(
      gl.TEXTURE_2D,
      0,
      gl.RGBA,
      1,
      1,
      0,
      gl.RGBA,
      gl.UNSIGNED_BYTE,
      Uint8Array.of(value, value, value, value),
    );
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
    return texture;
  }

  // ---- depth mask ----

  private prepareDepthMask(): void {
    const gl = this.gl;
    const { occluders } = this.options.camera;
    if (occluders.length > 0) {
      this.occluderProgram = this.link('occluders', OCCLUDER_VERTEX, DEPTH_FRAGMENT);
      this.occluders = occluders.map((o) => ({
        pos: this.buffer(gl.ARRAY_BUFFER, o.pos),
        tri: this.buffer(gl.ELEMENT_ARRAY_BUFFER, o.tri),
        count: o.tri.length,
      }));
      return;
    }
    const program = this.link('silhouette', SILHOUETTE_VERTEX, SILHOUETTE_FRAGMENT);
    if (!program) return;
    this.silhouette = { program, mask: null };
    loadImage(this.options.frameMask).then(
      (image) => {
        if (this.lost || !this.silhouette) return;
        const texture = made(gl.createTexture(), 'createTexture');
        this.state = freshState();
        gl.bindTexture(gl.TEXTURE_2D, texture);
        gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, true);
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, image);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
        this.silhouette.mask = texture;
      },
      (error: Error) => {
        console.warn(`[minion-fx] маска рамки ${this.options.frameMask} не загрузилась: ${error.message}`);
        this.silhouette = null;
      },
    );
  }

  private depthUniform(program: WebGLProgram, name: string): WebGLUniformLocation | null {
    let location = this.depthUniforms.get(name);
    if (location === undefined) {
      location = this.gl.getUniformLocation(program, name);
      this.depthUniforms.set(name, location);
    }
    return location;
  }

  private drawDepthMask(x: number, y: number, w: number, h: number): void {
    const gl = this.gl;
    gl.colorMask(false, false, false, false);
    this.setBlend(null, null);
    this.setDepthWrite(true);
    this.setCull('off');
    if (this.occluderProgram) {
      this.useProgram(this.occluderProgram);
      gl.uniformMatrix4fv(this.depthUniform(this.occluderProgram, 'uViewProj'), false, this.viewProj);
      this.bindVertexArray(null);
      const at = LOCATIONS.aPos;
      for (const o of this.occluders) {
        gl.bindBuffer(gl.ARRAY_BUFFER, o.pos);
        gl.enableVertexAttribArray(at);
        gl.vertexAttribPointer(at, 3, gl.FLOAT, false, 0, 0);
        gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, o.tri);
        gl.drawElements(gl.TRIANGLES, o.count, gl.UNSIGNED_INT, 0);
      }
      gl.disableVertexAttribArray(at);
    } else if (this.silhouette?.mask) {
      const { program, mask } = this.silhouette;
      this.useProgram(program);
      gl.uniform1f(this.depthUniform(program, 'uDepth'), -0.2 * this.options.camera.cardY);
      gl.uniform4f(this.depthUniform(program, 'uViewport'), x, y, w, h);
      this.bindTexture(0, mask);
      gl.uniform1i(this.depthUniform(program, 'uMask'), 0);
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    }
    gl.colorMask(true, true, true, true);
  }

  // ---- state that draws share ----

  private useProgram(program: WebGLProgram): void {
    if (this.state.program === program) return;
    this.state.program = program;
    this.gl.useProgram(program);
  }

  private bindVertexArray(vao: WebGLVertexArrayObject | null): void {
    if (this.state.vao === vao) return;
    this.state.vao = vao;
    this.gl.bindVertexArray(vao);
  }

  private bindTexture(unit: number, texture: WebGLTexture): void {
    const gl = this.gl;
    if (this.state.textures[unit] === texture) return;
    if (this.state.unit !== unit) {
      gl.activeTexture(gl.TEXTURE0 + unit);
      this.state.unit = unit;
    }
    gl.bindTexture(gl.TEXTURE_2D, texture);
    this.state.textures[unit] = texture;
  }

  private setBlend(src: BlendFactor | null, dst: BlendFactor | null): void {
    const key = src === null || dst === null ? '' : `${src} ${dst}`;
    const state = this.state;
    if (state.blend === key) return;
    const gl = this.gl;
    if (key === '') gl.disable(gl.BLEND);
    else {
      if (state.blend === '' || state.blend === '?') gl.enable(gl.BLEND);
      if (dst === 'One') gl.blendFuncSeparate(FACTOR_GL[src!], FACTOR_GL[dst], gl.ZERO, gl.ONE);
      else gl.blendFuncSeparate(FACTOR_GL[src!], FACTOR_GL[dst!], gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
    }
    state.blend = key;
  }

  private setDepthWrite(flag: boolean): void {
    if (this.state.depthWrite === flag) return;
    this.state.depthWrite = flag;
    this.gl.depthMask(flag);
  }

  private setCull(cull: 'off' | 'back' | 'front'): void {
    if (this.state.cull === cull) return;
    const gl = this.gl;
    if (cull === 'off') gl.disable(gl.CULL_FACE);
    else {
      if (this.state.cull === 'off' || this.state.cull === '') gl.enable(gl.CULL_FACE);
      gl.cullFace(cull === 'back' ? gl.BACK : gl.FRONT);
    }
    this.state.cull = cull;
  }

  private setScalar(u: UniformInfo, value: number, int: boolean): void {
    if (u.scalar === value) return;
    u.scalar = value;
    if (int) this.gl.uniform1i(u.location, value);
    else this.gl.uniform1f(u.location, value);
  }

  private setVector(u: UniformInfo, value: Float32Array): void {
    const last = u.vector;
    if (last !== null && sameValues(last, value)) return;
    if (last === null || last.length !== value.length) u.vector = Float32Array.from(value);
    else last.set(value);
    if (value.length === 16) this.gl.uniformMatrix4fv(u.location, false, value);
    else if (value.length === 4) this.gl.uniform4fv(u.location, value);
    else this.gl.uniform3fv(u.location, value);
  }

  // ---- drawing ----

  private drawScene(scene: FxScene, x: number, y: number, w: number, h: number): void {
    // The depth write state changes outside the cache (the viewport's depth clear).
    this.state.depthWrite = true;
    this.drawDepthMask(x, y, w, h);
    const items = this.items;
    items.length = 0;
    for (const instance of scene.effects.values()) this.collect(instance, items);
    items.sort(byQueue);
    for (const item of items) {
      if (item.system) this.drawParticles(item);
      else this.drawMesh(item);
    }
    items.length = 0;
  }

  private collect(instance: FxInstance, items: DrawItem[]): void {
    const pack = instance.pack;
    pack.nodes.forEach((node, i) => {
      const state = instance.nodes[i]!;
      if (!state.visible || !instance.activeInHierarchy(i)) return;
      if (node.particle !== null) {
        const system = instance.hasParticles ? instance.particles.system(i) : undefined;
        const m = particleMaterial(node);
        if (!system || system.count === 0 || m === null) return;
        const material = pack.materials[m]!;
        items.push({
          queue: queueOf(material, instance, i),
          number: items.length,
          instance,
          node: i,
          material,
          submesh: 0,
          system,
        });
        return;
      }
      if (node.mesh === null) return;
      const mesh = pack.meshes[node.mesh]!;
      for (let s = 0; s < mesh.sub.length; s += 1) {
        const m = submeshMaterial(node, s);
        if (m === null) continue;
        const material = pack.materials[m]!;
        items.push({
          queue: queueOf(material, instance, i),
          number: items.length,
          instance,
          node: i,
          material,
          submesh: s,
          system: null,
        });
      }
    });
  }

  private drawMesh(item: DrawItem): void {
    const mesh = item.instance.pack.meshes[item.instance.pack.nodes[item.node]!.mesh!]!;
    const program = this.setupMaterial(
      item.material,
      item.instance.nodes[item.node]!.props,
      item.instance.world(item.node),
    );
    if (!program) return;
    const gl = this.gl;
    const buffers = this.meshBuffersOf(mesh);
    this.bindVertexArray(buffers.vao);
    const sub = buffers.sub[item.submesh]!;
    gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, sub.buffer);
    gl.drawElements(gl.TRIANGLES, sub.count, gl.UNSIGNED_INT, 0);
  }

  private drawParticles(item: DrawItem): void {
    const system = item.system!;
    const count = system.build();
    if (count === 0) return;
    const gl = this.gl;
    const buffers = this.particleBuffersOf(system);
    this.bindVertexArray(buffers.vao);
    gl.bindBuffer(gl.ARRAY_BUFFER, buffers.vertices);
    // Only the living particles' vertices go up; the rest of the array is stale.
    const used = system.count * verticesPer(system) * VERTEX_FLOATS;
    if (buffers.vertexBytes !== system.vertices.byteLength) {
      gl.bufferData(gl.ARRAY_BUFFER, system.vertices.byteLength, gl.DYNAMIC_DRAW);
      buffers.vertexBytes = system.vertices.byteLength;
    }
    gl.bufferSubData(gl.ARRAY_BUFFER, 0, system.vertices, 0, used);
    if (buffers.indexVersion !== system.indexVersion) {
      gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, buffers.indexes);
      gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, system.indexes, gl.STATIC_DRAW);
      buffers.indexVersion = system.indexVersion;
    }
    const program = this.setupMaterial(item.material, item.instance.nodes[item.node]!.props, null);
    if (!program) return;
    gl.drawElements(gl.TRIANGLES, count, gl.UNSIGNED_INT, 0);
  }

  private particleBuffersOf(system: FxParticleSystem): ParticleBuffers {
    let buffers = this.particleBuffers.get(system);
    if (buffers) return buffers;
    const gl = this.gl;
    const vertices = made(gl.createBuffer(), 'createBuffer');
    const indexes = made(gl.createBuffer(), 'createBuffer');
    const vao = made(gl.createVertexArray(), 'createVertexArray');
    this.bindVertexArray(vao);
    gl.bindBuffer(gl.ARRAY_BUFFER, vertices);
    for (const name of ATTRIBUTES) {
      const location = LOCATIONS[name];
      gl.enableVertexAttribArray(location);
      gl.vertexAttribPointer(
        location,
        ATTRIBUTE_SIZES[name],
        gl.FLOAT,
        false,
        PARTICLE_STRIDE,
        PARTICLE_OFFSETS[name] * 4,
      );
    }
    gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, indexes);
    buffers = { vertices, indexes, vao, vertexBytes: -1, indexVersion: -1 };
    this.particleBuffers.set(system, buffers);
    return buffers;
  }

  /** Binds the material's program, uniforms and render state; null when it has no program. */
  private setupMaterial(
    material: FxMaterial,
    overrides: MaterialOverrides,
    world: Float64Array | null,
  ): Program | null {
    const program = this.programFor(material);
    if (!program) return null;
    const gl = this.gl;
    this.useProgram(program.program);
    let unit = 0;
    for (const u of program.uniforms) {
      switch (u.name) {
        case 'uObjectToWorld':
          if (world) this.objectToWorld.set(world);
          this.setVector(u, world ? this.objectToWorld : IDENTITY);
          continue;
        case 'uWorldToObject':
          this.setVector(u, world ? invert4(world, this.worldToObject) : IDENTITY);
          continue;
        case 'uViewProj':
          this.setVector(u, this.viewProj);
          continue;
        case 'uCamPos':
          this.setVector(u, this.vec3(this.camPos));
          continue;
        case 'uAmbient':
          this.setVector(u, this.vec3(this.ambient));
          continue;
        case 'uTime':
          this.setVector(u, this.time);
          continue;
      }
      if (u.type === gl.SAMPLER_2D) {
        const slot = material.textures.get(u.name);
        this.bindTexture(unit, slot ? this.texture(textureKey(slot)) : this.white);
        this.setScalar(u, unit, true);
        unit += 1;
      } else if (u.type === gl.FLOAT_VEC4) {
        this.setVector(u, vectorUniform(u.name, material, overrides, this.vector));
      } else if (u.type === gl.FLOAT) {
        const override = overrides.floats.get(u.name);
        const value =
          override !== undefined && !Number.isNaN(override) ? override : (material.floats.get(u.name) ?? 0);
        this.setScalar(u, value, false);
      } else if (u.type === gl.INT || u.type === gl.BOOL) {
        const value = Math.trunc(material.ints.get(u.name) ?? material.floats.get(u.name) ?? 0);
        this.setScalar(u, value, true);
      } else if (u.type === gl.FLOAT_MAT4) {
        this.setVector(u, ZERO_MATRIX);
      }
    }
    if (program.blendSpec) {
      this.setBlend(
        blendFactor(program.blendSpec[0], material.floats),
        blendFactor(program.blendSpec[1], material.floats),
      );
    } else {
      this.setBlend(null, null);
    }
    this.setDepthWrite(program.depthWrite);
    this.setCull(program.cull);
    return program;
  }

  private readonly three = new Float32Array(3);

  private vec3(v: Vec3): Float32Array {
    this.three[0] = v[0];
    this.three[1] = v[1];
    this.three[2] = v[2];
    return this.three;
  }

  /** The material's program: linked when its pack loaded, else now; null when it has none. */
  private programFor(material: FxMaterial): Program | null {
    const key = programKey(material.shader, material.keywords);
    const known = this.programs.get(key);
    if (known !== undefined) return known;
    const entry = shaderEntry(material.shader, material.keywords);
    if (!entry) {
      reportOnce(`shader:${key}`, `нет программы для шейдера ${key}`);
      this.programs.set(key, null);
      return null;
    }
    const linking = this.linking.get(key) ?? this.startLink(key, VERTEX_SOURCE, entry.fragment);
    return this.finishProgram(linking, entry);
  }

  /**
   * Compiles and links the programs of a loaded pack's materials, so that its first frame does not.
   * With parallel compiling the driver works on them while the page goes on; without it, one program
   * is finished per task.
   */
  private async preparePrograms(pack: FxPack): Promise<void> {
    const started: [Linking, ShaderEntry][] = [];
    for (const material of pack.materials) {
      const key = programKey(material.shader, material.keywords);
      if (this.programs.has(key) || this.linking.has(key)) continue;
      const entry = shaderEntry(material.shader, material.keywords);
      if (entry) started.push([this.startLink(key, VERTEX_SOURCE, entry.fragment), entry]);
    }
    const parallel = this.parallelCompile;
    for (const [linking, entry] of started) {
      const gl = this.gl;
      while (parallel && !this.lost && this.linking.get(linking.key) === linking) {
        if (gl.getProgramParameter(linking.program, parallel.COMPLETION_STATUS_KHR)) break;
        await nextTask(16);
      }
      if (!parallel) await nextTask(0);
      // A frame that needed it finished it already, or the context went.
      if (this.lost || this.linking.get(linking.key) !== linking) continue;
      this.finishProgram(linking, entry);
    }
  }

  private finishProgram(linking: Linking, entry: ShaderEntry): Program | null {
    this.linking.delete(linking.key);
    const linked = this.checkLink(linking);
    if (!linked) {
      this.programs.set(linking.key, null);
      return null;
    }
    const gl = this.gl;
    const uniforms: UniformInfo[] = [];
    const count = gl.getProgramParameter(linked, gl.ACTIVE_UNIFORMS) as number;
    for (let i = 0; i < count; i += 1) {
      const info = gl.getActiveUniform(linked, i);
      if (!info) continue;
      const location = gl.getUniformLocation(linked, info.name);
      if (location) uniforms.push({ name: info.name, type: info.type, location, scalar: NaN, vector: null });
    }
    const program: Program = {
      program: linked,
      uniforms,
      usesWorldToObject: uniforms.some((u) => u.name === 'uWorldToObject'),
      blend: null,
      blendSpec: entry.blend,
      depthWrite: entry.depthWrite,
      cull: entry.cull,
    };
    this.programs.set(linking.key, program);
    return program;
  }

  private link(key: string, vertex: string, fragment: string): WebGLProgram | null {
    return this.checkLink(this.startLink(key, vertex, fragment));
  }

  /** Hands the sources to the driver without asking how they went (asking waits for the work). */
  private startLink(key: string, vertex: string, fragment: string): Linking {
    const gl = this.gl;
    const program = made(gl.createProgram(), 'createProgram');
    const shaders: WebGLShader[] = [];
    for (const [type, source] of [
      [gl.VERTEX_SHADER, vertex],
      [gl.FRAGMENT_SHADER, fragment],
    ] as const) {
      const shader = made(gl.createShader(type), 'createShader');
      gl.shaderSource(shader, source);
      gl.compileShader(shader);
      gl.attachShader(program, shader);
      shaders.push(shader);
    }
    for (const name of ATTRIBUTES) gl.bindAttribLocation(program, LOCATIONS[name], name);
    gl.linkProgram(program);
    const linking = { key, program, shaders };
    this.linking.set(key, linking);
    return linking;
  }

  /** The linked program, or null (with the driver's logs) when it failed. */
  private checkLink(linking: Linking): WebGLProgram | null {
    const gl = this.gl;
    this.linking.delete(linking.key);
    const { program, shaders } = linking;
    const ok = gl.getProgramParameter(program, gl.LINK_STATUS) || gl.isContextLost();
    const log: string[] = [];
    for (const shader of shaders) {
      if (!ok && !gl.getShaderParameter(shader, gl.COMPILE_STATUS))
        log.push(gl.getShaderInfoLog(shader) ?? '');
      gl.deleteShader(shader);
    }
    if (ok) return program;
    log.push(gl.getProgramInfoLog(program) ?? '');
    console.error(`[minion-fx] шейдер ${linking.key} не собрался: ${log.join('\n')}`);
    gl.deleteProgram(program);
    return null;
  }

  private buffer(target: number, data: Float32Array | Uint32Array): WebGLBuffer {
    const gl = this.gl;
    // An index buffer bound now would become part of whatever vertex array is bound.
    this.bindVertexArray(null);
    const buffer = made(gl.createBuffer(), 'createBuffer');
    gl.bindBuffer(target, buffer);
    gl.bufferData(target, data, gl.STATIC_DRAW);
    return buffer;
  }

  private meshBuffersOf(mesh: FxMesh): MeshBuffers {
    let buffers = this.meshBuffers.get(mesh);
    if (buffers) return buffers;
    const gl = this.gl;
    const attributes = new Map<Attribute, WebGLBuffer>();
    const sources: [Attribute, Float32Array | null][] = [
      ['aPos', mesh.pos],
      ['aUV0', mesh.uv0],
      ['aUV1', mesh.uv1],
      ['aNormal', mesh.normals],
      ['aColor', mesh.colors],
    ];
    for (const [name, data] of sources) if (data) attributes.set(name, this.buffer(gl.ARRAY_BUFFER, data));
    const sub = mesh.sub.map((indexes) => ({
      buffer: this.buffer(gl.ELEMENT_ARRAY_BUFFER, indexes),
      count: indexes.length,
    }));
    const vao = made(gl.createVertexArray(), 'createVertexArray');
    this.bindVertexArray(vao);
    for (const [name, buffer] of attributes) {
      gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
      gl.enableVertexAttribArray(LOCATIONS[name]);
      gl.vertexAttribPointer(LOCATIONS[name], ATTRIBUTE_SIZES[name], gl.FLOAT, false, 0, 0);
    }
    buffers = { vao, sub };
    this.meshBuffers.set(mesh, buffers);
    return buffers;
  }

  private freeInstance(instance: FxInstance): void {
    if (!instance.hasParticles) return;
    for (const system of instance.particles.systems) {
      const buffers = this.particleBuffers.get(system);
      if (!buffers) continue;
      this.particleBuffers.delete(system);
      if (this.lost) continue;
      if (this.state.vao === buffers.vao) this.bindVertexArray(null);
      this.gl.deleteVertexArray(buffers.vao);
      this.gl.deleteBuffer(buffers.vertices);
      this.gl.deleteBuffer(buffers.indexes);
    }
  }

  private loseContext(event: Event): void {
    event.preventDefault();
    if (this.lost) return;
    this.lost = true;
    this.programs = new Map();
    this.linking = new Map();
    this.meshBuffers = new Map();
    this.textures = new Map();
    this.textureLoads = new Map();
    this.particleBuffers = new Map();
    this.occluders = [];
    this.occluderProgram = null;
    this.silhouette = null;
    this.depthUniforms = new Map();
    this.state = freshState();
    console.warn('[minion-fx] контекст WebGL потерян');
    this.options.onLost();
  }
}

function textureKey(slot: { file: string; wrap: readonly [number, number] }): string {
  return `${slot.file}|${slot.wrap[0]},${slot.wrap[1]}`;
}

function parseTextureKey(key: string): { file: string; wrap: [number, number] } {
  const bar = key.lastIndexOf('|');
  const [u, v] = key
    .slice(bar + 1)
    .split(',')
    .map(Number) as [number, number];
  return { file: key.slice(0, bar), wrap: [u, v] };
}

/** Material queue when set, else the shader's, plus the node's `SetRenderQue` offset. */
function queueOf(material: FxMaterial, instance: FxInstance, node: number): number {
  const base = material.queue > 0 ? material.queue : shaderQueue(material.shader, material.keywords);
  return base + queueOffset(instance.pack.nodes, node);
}

function queueOffset(nodes: readonly FxNode[], node: number): number {
  const own = nodes[node]!.renderQueue;
  if (own) return own.offset;
  for (let i = nodes[node]!.parent; i !== null; i = nodes[i]!.parent) {
    const rq = nodes[i]!.renderQueue;
    if (rq?.includeChildren) return rq.offset;
  }
  return 0;
}

function vectorUniform(
  name: string,
  material: FxMaterial,
  overrides: MaterialOverrides,
  out: Float32Array,
): Float32Array {
  out.fill(0);
  const color = material.colors.get(name);
  if (color) for (let c = 0; c < 4 && c < color.length; c += 1) out[c] = color[c]!;
  else if (name.endsWith('_ST')) {
    const slot = material.textures.get(name.slice(0, -3));
    out[0] = slot ? slot.scale[0] : 1;
    out[1] = slot ? slot.scale[1] : 1;
    out[2] = slot ? slot.offset[0] : 0;
    out[3] = slot ? slot.offset[1] : 0;
  }
  const override = overrides.colors.get(name);
  if (override) for (let c = 0; c < 4; c += 1) if (!Number.isNaN(override[c])) out[c] = override[c]!;
  return out;
}

/** Decodes an image of this document's origin (the page's policy admits no blob: images). */
function loadImage(url: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error(`${url} не загрузилось`));
    image.src = url;
  });
}

function nextTask(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

function freshState(): DrawState {
  return { program: null, vao: undefined, blend: '?', depthWrite: null, cull: '', unit: -1, textures: [] };
}

function sameValues(a: Float32Array, b: Float32Array): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i += 1) if (a[i] !== b[i]) return false;
  return true;
}

/** Vertices per particle: the emitted mesh's or a quad's four. */
function verticesPer(system: FxParticleSystem): number {
  return system.mesh ? system.mesh.vertexCount : 4;
}
