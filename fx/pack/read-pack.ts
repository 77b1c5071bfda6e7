// Reads an effect pack (`fx.json`): checks the fields the player uses and turns them into working form.
// Anything malformed is refused with an FxPackError naming the pack and the field.
import { EMPTY_CURVE, type KeyCurve } from '../curve';
import type { Quat, Vec3 } from '../math';
import { JsonAt } from './json';
import { readParticleRecord, readParticleRenderer } from './read-particles';
import type {
  FxAction,
  FxAnimatorState,
  FxClip,
  FxClipCurve,
  FxController,
  FxCurveTarget,
  FxFsm,
  FxMaterial,
  FxMesh,
  FxNode,
  FxPack,
  FxTextureSlot,
  FxTimeline,
  FxTimelineClip,
  FxTrack,
  FxValue,
} from './types';

interface Counts {
  nodes: number;
  meshes: number;
  materials: number;
  clips: number;
  particles: number;
  controllers: number;
  timelines: number;
}

/** Reads a parsed `fx.json`; `source` names the pack in messages (the folder name). */
export function readPack(json: unknown, source: string): FxPack {
  const root = new JsonAt(source, '', json);
  const lists = {
    nodes: root.get('nodes').list(),
    meshes: root.get('meshes').list(),
    materials: root.get('materials').list(),
    clips: root.get('clips').list(),
    particles: root.get('particles').list(),
    controllers: root.get('controllers').optList(),
    timelines: root.get('timelines').optList(),
  };
  const counts: Counts = {
    nodes: lists.nodes.length,
    meshes: lists.meshes.length,
    materials: lists.materials.length,
    clips: lists.clips.length,
    particles: lists.particles.length,
    controllers: lists.controllers.length,
    timelines: lists.timelines.length,
  };
  if (counts.nodes === 0) root.get('nodes').fail('нет ни одного узла');
  return {
    name: root.get('name').str(),
    nodes: lists.nodes.map((node, i) => readNode(node, i, counts)),
    meshes: lists.meshes.map(readMesh),
    materials: lists.materials.map(readMaterial),
    clips: lists.clips.map(readClip),
    particles: lists.particles.map(readParticleRecord),
    controllers: lists.controllers.map((c) => readController(c, counts)),
    timelines: lists.timelines.map((t) => readTimeline(t, counts)),
  };
}

/** Parses and reads the text of an `fx.json`. */
export function parsePack(text: string, source: string): FxPack {
  let json: unknown;
  try {
    json = JSON.parse(text);
  } catch (error) {
    return new JsonAt(source, '', undefined).fail(`не JSON: ${(error as Error).message}`);
  }
  return readPack(json, source);
}

function vec3(at: JsonAt): Vec3 {
  const [x, y, z] = at.nums(3) as [number, number, number];
  return [x, y, z];
}

function quat(at: JsonAt): Quat {
  const [x, y, z, w] = at.nums(4) as [number, number, number, number];
  return [x, y, z, w];
}

function readNode(at: JsonAt, index: number, counts: Counts): FxNode {
  const parentAt = at.get('parent');
  const parent = parentAt.optIndex(counts.nodes);
  if (index === 0 && parent !== null) parentAt.fail('у корневого узла не может быть родителя');
  if (index > 0 && parent === null) parentAt.fail('у узла, кроме корневого, должен быть родитель');
  if (parent !== null && parent >= index) parentAt.fail('родитель должен идти раньше узла');
  const particle = at.get('particle').optIndex(counts.particles);
  return {
    name: at.get('name').str(),
    parent,
    path: at.get('path').str(),
    active: at.get('active').bool(),
    rendererEnabled: at.get('rendererEnabled').bool(true),
    pos: vec3(at.get('pos')),
    rot: quat(at.get('rot')),
    scale: vec3(at.get('scale')),
    mesh: at.get('mesh').optIndex(counts.meshes),
    materials: at
      .get('materials')
      .optList()
      .map((m) => m.optIndex(counts.materials)),
    particle,
    particleRenderer: readParticleRenderer(at.get('particleRenderer')),
    particleMesh: at.get('particleMesh').optIndex(counts.meshes),
    animation: at.get('animation').presentAndSet ? readAnimation(at.get('animation'), counts) : null,
    animator: at.get('animator').bool(false),
    animatorController: at.get('animatorController').optIndex(counts.controllers),
    animatorEnabled: at.get('animatorEnabled').bool(true),
    director: at.get('director').presentAndSet ? readDirector(at.get('director'), counts) : null,
    fsm: at.get('fsm').presentAndSet ? readFsm(at.get('fsm'), counts) : null,
    renderQueue: readRenderQueue(at.get('scripts')),
  };
}

function readAnimation(at: JsonAt, counts: Counts): FxNode['animation'] {
  return {
    clips: at
      .get('clips')
      .list()
      .map((c) => c.index(counts.clips)),
    default: at.get('default').optIndex(counts.clips),
    playAutomatically: at.get('playAutomatically').bool(),
    wrap: at.get('wrap').int(0),
  };
}

function readDirector(at: JsonAt, counts: Counts): FxNode['director'] {
  return {
    enabled: at.get('enabled').bool(),
    playOnAwake: at.get('playOnAwake').bool(),
    timeline: at.get('timeline').optIndex(counts.timelines),
    wrap: at.get('wrap').oneOf([0, 1, 2] as const),
  };
}

function readRenderQueue(at: JsonAt): FxNode['renderQueue'] {
  for (const script of at.optList()) {
    if (script.get('class').str() !== 'SetRenderQue') continue;
    const fields = script.get('fields');
    return { offset: fields.get('queue').num(), includeChildren: fields.get('includeChildren').bool(false) };
  }
  return null;
}

function floatList(at: JsonAt, stride: number, vertexCount?: number): Float32Array {
  const values = at.nums();
  if (values.length % stride !== 0) at.fail(`длина не кратна ${stride}`);
  if (vertexCount !== undefined && values.length !== vertexCount * stride) {
    at.fail(`ожидалось ${vertexCount * stride} чисел по числу вершин`);
  }
  return Float32Array.from(values);
}

function optFloatList(at: JsonAt, stride: number, vertexCount: number): Float32Array | null {
  return at.presentAndSet ? floatList(at, stride, vertexCount) : null;
}

function readMesh(at: JsonAt): FxMesh {
  const pos = floatList(at.get('pos'), 3);
  const vertexCount = pos.length / 3;
  return {
    name: at.get('name').str(),
    vertexCount,
    pos,
    uv0: optFloatList(at.get('uv0'), 2, vertexCount),
    uv1: optFloatList(at.get('uv1'), 2, vertexCount),
    normals: optFloatList(at.get('normals'), 3, vertexCount),
    colors: optFloatList(at.get('colors'), 4, vertexCount),
    sub: at
      .get('sub')
      .list()
      .map((sub) => {
        const indexes = sub.list().map((i) => i.index(vertexCount));
        if (indexes.length % 3 !== 0) sub.fail('длина не кратна 3');
        return Uint32Array.from(indexes);
      }),
  };
}

function readTexture(at: JsonAt): FxTextureSlot {
  const [sx, sy] = at.get('scale').nums(2) as [number, number];
  const [ox, oy] = at.get('offset').nums(2) as [number, number];
  const [wu, wv] = at.get('wrap').nums(2) as [number, number];
  return { file: at.get('file').str(), scale: [sx, sy], offset: [ox, oy], wrap: [wu, wv] };
}

function readMaterial(at: JsonAt): FxMaterial {
  const textures = new Map<string, FxTextureSlot>();
  for (const [name, slot] of at.get('textures').entries())
    if (slot.presentAndSet) textures.set(name, readTexture(slot));
  return {
    name: at.get('name').str(),
    shader: at.get('shader').str(),
    keywords: at
      .get('keywords')
      .list()
      .map((k) => k.str()),
    queue: at.get('queue').int(),
    floats: new Map(
      at
        .get('floats')
        .entries()
        .map(([name, v]) => [name, v.num()]),
    ),
    colors: new Map(
      at
        .get('colors')
        .entries()
        .map(([name, v]) => [name, v.nums(4)]),
    ),
    textures,
    ints: new Map(
      at.get('ints').present
        ? at
            .get('ints')
            .entries()
            .map(([name, v]) => [name, v.num()])
        : [],
    ),
  };
}

const VECTOR_DIMS: Record<string, number> = { position: 3, scale: 3, euler: 3, rotation: 4 };
const MATERIAL_CLASSES = [21, 23, 137, 199];
const COMPONENT_NAMES = 'rgbaxyzw';

function curveTarget(type: string, attribute: string, classID: number): FxCurveTarget {
  if (type === 'position' || type === 'scale' || type === 'rotation' || type === 'euler')
    return { kind: type };
  if (type !== 'float') return { kind: 'unsupported', what: `кривая типа ${type}` };
  if (attribute === 'm_Enabled') return { kind: 'visible' };
  if (classID === 1 && attribute === 'm_IsActive') return { kind: 'active' };
  if (!MATERIAL_CLASSES.includes(classID)) {
    return { kind: 'unsupported', what: `кривая ${attribute} класса ${classID}` };
  }
  const name = attribute.startsWith('material.') ? attribute.slice('material.'.length) : attribute;
  const st = /^(.+)\.(scale|offset)\.([xy])$/.exec(name);
  if (st)
    return {
      kind: 'color',
      name: `${st[1]}_ST`,
      component: (st[2] === 'offset' ? 2 : 0) + (st[3] === 'y' ? 1 : 0),
    };
  const channel = /^(.+)\.([rgbaxyzw])$/.exec(name);
  if (channel)
    return { kind: 'color', name: channel[1]!, component: COMPONENT_NAMES.indexOf(channel[2]!) % 4 };
  return { kind: 'float', name };
}

function slopeValues(at: JsonAt, dims: number, out: Float64Array, offset: number): void {
  if (at.value === null) {
    out.fill(Number.NaN, offset, offset + dims);
    return;
  }
  if (dims === 1) {
    out[offset] = at.num();
    return;
  }
  at.list().forEach((v, c) => {
    if (c < dims) out[offset + c] = v.value === null ? Number.NaN : v.num();
  });
  if (at.list().length !== dims) at.fail(`ожидалось ${dims} чисел`);
}

function readKeys(at: JsonAt, dims: number): KeyCurve {
  const keys = at.list();
  const times = new Float64Array(keys.length);
  const values = new Float64Array(keys.length * dims);
  const inSlopes = new Float64Array(keys.length * dims);
  const outSlopes = new Float64Array(keys.length * dims);
  keys.forEach((key, i) => {
    const parts = key.list();
    if (parts.length !== 4) key.fail('ключ кривой: ожидалось [время, значение, наклон входа, наклон выхода]');
    times[i] = parts[0]!.num();
    if (i > 0 && times[i]! < times[i - 1]!) parts[0]!.fail('ключи кривой не упорядочены по времени');
    if (dims === 1) values[i] = parts[1]!.num();
    else values.set(parts[1]!.nums(dims), i * dims);
    slopeValues(parts[2]!, dims, inSlopes, i * dims);
    slopeValues(parts[3]!, dims, outSlopes, i * dims);
  });
  return { dims, times, values, inSlopes, outSlopes };
}

function readCurve(at: JsonAt): FxClipCurve {
  const type = at.get('type').str();
  const isFloat = type === 'float';
  const attribute = isFloat ? at.get('attribute').str() : at.get('attribute').str('');
  const classID = isFloat ? at.get('classID').int() : at.get('classID').int(0);
  const path = at.get('path').str();
  const dims = VECTOR_DIMS[type] ?? 1;
  const target = curveTarget(type, attribute, classID);
  return {
    path,
    type,
    attribute,
    classID,
    key: `${path}|${type}|${attribute}`,
    target,
    keys:
      dims === 1 && !isFloat && target.kind === 'unsupported' ? EMPTY_CURVE : readKeys(at.get('keys'), dims),
  };
}

function readClip(at: JsonAt): FxClip {
  return {
    name: at.get('name').str(),
    length: at.get('length').num(),
    wrap: at.get('wrap').int(0),
    curves: at.get('curves').list().map(readCurve),
  };
}

function readState(at: JsonAt, counts: Counts): FxAnimatorState {
  return {
    name: at.get('name').str(),
    fullPath: at.get('fullPath').str(),
    clip: at.get('clip').optIndex(counts.clips),
    speed: at.get('speed').num(),
    loop: at.get('loop').bool(),
    cycleOffset: at.get('cycleOffset').num(0),
    writeDefaults: at.get('writeDefaults').bool(),
    transitions: at
      .get('transitions')
      .list()
      .map((t) => ({
        to: t.get('to').int(),
        exitTime: t.get('exitTime').num(),
        hasExitTime: t.get('hasExitTime').bool(),
        offset: t.get('offset').num(0),
        duration: t.get('duration').num(0),
        fixedDuration: t.get('fixedDuration').bool(false),
        conditionCount: t.get('conditions').list().length,
      })),
  };
}

function readController(at: JsonAt, counts: Counts): FxController {
  return {
    name: at.get('name').str(),
    layers: at
      .get('layers')
      .list()
      .map((layer) => {
        const states = layer
          .get('states')
          .list()
          .map((s) => readState(s, counts));
        return {
          name: layer.get('name').str(),
          defaultState: layer.get('defaultState').index(states.length),
          states,
        };
      }),
  };
}

function readTimelineClip(at: JsonAt, counts: Counts): FxTimelineClip {
  return {
    name: at.get('name').str(),
    start: at.get('start').num(),
    duration: at.get('duration').num(),
    clipIn: at.get('clipIn').num(0),
    timeScale: at.get('timeScale').num(1),
    postExtrapolation: at.get('postExtrapolation').int(0),
    clip: at.get('clip').optIndex(counts.clips),
    target: at.get('target').optIndex(counts.nodes),
    active: at.get('active').bool(false),
    postPlayback: at.get('postPlayback').int(0),
    updateParticle: at.get('updateParticle').bool(false),
  };
}

function readTimeline(at: JsonAt, counts: Counts): FxTimeline {
  return {
    name: at.get('name').str(),
    duration: at.get('duration').num(),
    tracks: at
      .get('tracks')
      .list()
      .map((track): FxTrack => ({
        type: track.get('type').str(),
        name: track.get('name').str(''),
        muted: track.get('muted').bool(false),
        target: track.get('target').optIndex(counts.nodes),
        clips: track
          .get('clips')
          .list()
          .map((c) => readTimelineClip(c, counts)),
      })),
  };
}

function readTransitions(at: JsonAt): Map<string, string> {
  const map = new Map<string, string>();
  for (const pair of at.list()) {
    const parts = pair.list();
    if (parts.length !== 2) pair.fail('ожидалась пара [событие, состояние]');
    const event = parts[0]!.str();
    if (!map.has(event)) map.set(event, parts[1]!.str());
  }
  return map;
}

// Checks the reference objects inside a parameter value: node indexes in range, variable names text.
function checkValue(at: JsonAt, counts: Counts): FxValue {
  const v = at.value;
  if (Array.isArray(v)) at.list().forEach((item) => checkValue(item, counts));
  else if (typeof v === 'object' && v !== null) {
    if ('node' in v) at.get('node').index(counts.nodes);
    else if ('var' in v && v.var !== null) at.get('var').str();
  }
  return v;
}

function readAction(at: JsonAt, counts: Counts): FxAction {
  const params: Record<string, FxValue> = {};
  for (const [name, value] of at.get('params').entries()) params[name] = checkValue(value, counts);
  return { type: at.get('type').str(), enabled: at.get('enabled').bool(), params };
}

function readFsm(at: JsonAt, counts: Counts): FxFsm {
  const variables: Record<string, FxValue> = {};
  for (const [name, value] of at.get('variables').entries()) variables[name] = checkValue(value, counts);
  return {
    events: at
      .get('events')
      .list()
      .map((e) => e.str()),
    globalTransitions: readTransitions(at.get('globalTransitions')),
    states: at
      .get('states')
      .list()
      .map((state) => ({
        name: state.get('name').str(),
        transitions: readTransitions(state.get('transitions')),
        actions: state
          .get('actions')
          .list()
          .map((a) => readAction(a, counts)),
      })),
    variables,
  };
}
