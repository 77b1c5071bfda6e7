import { describe, expect, it } from 'vitest';
import { loadTestPack, packJson, TEST_PACKS } from '../testpacks/load';
import { readCamera, worldToCanvas } from './camera';
import { FxPackError } from './json';
import { submeshMaterial } from './materials';
import { parsePack, readPack } from './read-pack';

type Json = Record<string, unknown> & { [key: string]: any }; // eslint-disable-line @typescript-eslint/no-explicit-any

function mutated(name: string, change: (pack: Json) => void): Json {
  const pack = packJson(name) as Json;
  change(pack);
  return pack;
}

describe('reading effect packs', () => {
  it.each(TEST_PACKS)('reads %s', (name) => {
    const pack = loadTestPack(name);
    expect(pack.name).toBe(name);
    expect(pack.nodes[0]!.parent).toBeNull();
  });

  it('turns clip curves into their targets', () => {
    const curves = loadTestPack('Test_Clip').clips[0]!.curves;
    expect(curves.map((c) => c.target)).toEqual([
      { kind: 'position' },
      { kind: 'float', name: '_Intensity' },
      { kind: 'color', name: '_TintColor', component: 3 },
      { kind: 'color', name: '_MainTex_ST', component: 3 },
      { kind: 'active' },
      { kind: 'scale' },
    ]);
    expect(Number.isNaN(curves[1]!.keys.outSlopes[0]!)).toBe(true);
  });

  it.each([
    [0, 1000],
    [10000, 4000],
    [-5, 1],
    [250, 250],
  ])('maxNumParticles %i allows %i particles', (given, allowed) => {
    const pack = readPack(
      mutated('Test_Particles_Emission', (p) => (p.particles[0].InitialModule.maxNumParticles = given)),
      'Test_Particles_Emission',
    );
    expect(pack.particles[0]!.initial!.maxParticles).toBe(allowed);
  });

  it('reads materials and the render-queue script, ignoring other scripts', () => {
    const pack = readPack(
      mutated('Test_Complex', (p) => {
        p.materials[1].ints = { _Cull: 2 };
        p.nodes[1].scripts = [
          { class: 'Spinner', fields: { speed: 3 } },
          { class: 'SetRenderQue', fields: { queue: -2, includeChildren: true } },
        ];
        p.nodes[2].scripts = [{ class: 'Spinner', fields: {} }];
      }),
      'Test_Complex',
    );
    const [glow, spark] = pack.materials;
    expect(glow).toMatchObject({ shader: 'Hero/Additive/Additive', queue: 3100, keywords: [] });
    expect(glow!.floats.get('_Intensity')).toBe(1);
    expect(glow!.colors.get('_TintColor')).toEqual([1, 0.8, 0.4, 0.5]);
    expect(spark!.textures.get('_MainTex')).toEqual({
      file: 'spark.webp',
      scale: [1, 1],
      offset: [0, 0],
      wrap: [1, 1],
    });
    expect(spark!.ints.get('_Cull')).toBe(2);
    expect(pack.nodes[1]!.renderQueue).toEqual({ offset: -2, includeChildren: true });
    expect(pack.nodes[2]!.renderQueue).toBeNull();
  });

  it('gives a system without InitialModule no initial module (its instance cannot be created)', () => {
    const pack = readPack(
      mutated('Test_Particles_Motion', (p) => delete p.particles[1].InitialModule),
      'Test_Particles_Motion',
    );
    expect(pack.particles[1]!.initial).toBeNull();
  });

  it.each([
    ['a missing node field', (p: Json) => delete p.nodes[1].pos, 'nodes[1].pos', 'нет поля'],
    [
      'a wrong type',
      (p: Json) => (p.nodes[2].active = 'yes'),
      'nodes[2].active',
      'ожидалось логическое значение',
    ],
    [
      'a parent out of range',
      (p: Json) => (p.nodes[1].parent = 9),
      'nodes[1].parent',
      'индекс 9 вне списка из 3',
    ],
    [
      'a parent after its child',
      (p: Json) => (p.nodes[1].parent = 2),
      'nodes[1].parent',
      'родитель должен идти раньше',
    ],
    ['a mesh out of range', (p: Json) => (p.nodes[1].mesh = 4), 'nodes[1].mesh', 'индекс 4'],
    [
      'a vertex index out of range',
      (p: Json) => (p.meshes[0].sub[0][2] = 40),
      'meshes[0].sub[0][2]',
      'индекс 40',
    ],
    ['a short vector', (p: Json) => (p.nodes[0].rot = [0, 0, 1]), 'nodes[0].rot', 'ожидалось 4 чисел'],
    [
      'an unsorted curve',
      (p: Json) => (p.clips[0].curves[1].keys[1][0] = -1),
      'clips[0].curves[1].keys[1][0]',
      'не упорядочены',
    ],
    [
      'a clip index out of range',
      (p: Json) => (p.nodes[0].animation.clips = [3]),
      'nodes[0].animation.clips[0]',
      'индекс 3',
    ],
    ['a missing list', (p: Json) => delete p.materials, 'materials', 'нет поля'],
  ])('refuses %s, naming the pack and the field', (_name, change, field, problem) => {
    const json = mutated('Test_Clip', change);
    let error: unknown;
    try {
      readPack(json, 'Test_Clip');
    } catch (e) {
      error = e;
    }
    expect(error).toBeInstanceOf(FxPackError);
    expect((error as FxPackError).field).toBe(field);
    expect((error as Error).message).toContain('пакет эффекта Test_Clip');
    expect((error as Error).message).toContain(`поле ${field}`);
    expect((error as Error).message).toContain(problem);
  });

  it.each([
    [
      'a node reference in an action',
      (p: Json) => (p.nodes[0].fsm.states[1].actions[0].params.gameObject = { node: 7 }),
    ],
    ['a node reference in a variable', (p: Json) => (p.nodes[0].fsm.variables.glow = { node: -1 })],
    ['a transition that is not a pair', (p: Json) => (p.nodes[0].fsm.globalTransitions = [['Birth']])],
  ])('checks state machines: %s', (_name, change) => {
    const json = mutated('Test_StateMachine', change);
    expect(() => readPack(json, 'Test_StateMachine')).toThrow(
      /пакет эффекта Test_StateMachine: поле nodes\[0\]\.fsm/,
    );
  });

  it('refuses broken particle records and text that is not JSON', () => {
    const json = mutated(
      'Test_Particles_Motion',
      (p) => (p.particles[0].InitialModule.startSpeed.minMaxState = 7),
    );
    expect(() => readPack(json, 'Motion')).toThrow('поле particles[0].InitialModule.startSpeed.minMaxState');
    expect(() => parsePack('{"nodes": [', 'Broken')).toThrow(/пакет эффекта Broken: .*не JSON/);
    expect(() => readPack(null, 'Null')).toThrow('пакет эффекта Null: поле (корень): ожидался объект');
  });

  it('notes unsupported settings instead of refusing them', () => {
    const json = mutated('Test_Particles_Look', (p) => {
      p.particles[0].NoiseModule = { enabled: true };
      p.particles[0].TrailModule = { enabled: false };
      p.particles[0].CollisionModule = { enabled: true, type: 0, m_Planes: [] };
      p.particles[3].UVModule.mode = 1;
      p.nodes[1].particleRenderer = { m_RenderMode: 5, m_SortMode: 2 };
    });
    const pack = readPack(json, 'Look');
    expect(pack.particles[0]!.notes).toEqual(['шум частиц не моделируется']);
    expect(pack.particles[3]!.sheet).toBeNull();
    expect(pack.nodes[1]!.particleRenderer.renderMode).toBe(0);
    expect(pack.nodes[1]!.particleRenderer.notes).toHaveLength(2);
  });
});

describe('materials of a node', () => {
  it('uses the last material for further submeshes and skips null entries', () => {
    const node = { ...loadTestPack('Test_Clip').nodes[1]!, materials: [2, null, 5] };
    expect([0, 1, 2, 3, 4].map((i) => submeshMaterial(node, i))).toEqual([2, null, 5, 5, 5]);
    expect(submeshMaterial({ ...node, materials: [] }, 0)).toBeNull();
  });
});

describe('camera', () => {
  const json = {
    canvas: [300, 350],
    k: 40,
    kx: 40.1,
    kz: 39.9,
    x0: -2.5,
    z1: 3,
    px0: 49,
    py0: 36,
    cardY: 0.12,
    occluders: [{ name: 'Gem_Attack', pos: [0, 0, 0, 1, 0, 0, 0, 0, 1], tri: [0, 1, 2] }],
    note: 'px = (x - x0) * k + px0',
  };

  it('maps world x and z to canvas pixels', () => {
    const camera = readCamera(json);
    expect(worldToCanvas(camera, -2.5, 3)).toEqual([49, 36]);
    expect(worldToCanvas(camera, 0, 0)).toEqual([149, 156]);
    expect(camera.occluders[0]!.tri).toEqual(Uint32Array.of(0, 1, 2));
  });

  it('refuses an occluder triangle that points past its vertices', () => {
    const bad = { ...json, occluders: [{ name: 'Mesh', pos: [0, 0, 0], tri: [0, 0, 1] }] };
    expect(() => readCamera(bad)).toThrow('поле occluders[0].tri[2]: индекс 1 вне списка из 1');
  });
});
