import { describe, expect, it } from 'vitest';
import type { FxPack } from '../pack/types';
import { loadTestPack } from '../testpacks/load';
import type { FxInstance } from './instance';
import { FxScene, type FxPackLoader } from './scene';

const loader: FxPackLoader = async (name) => loadTestPack(name);

function sceneAt(time: number, options: { prewarm?: number; load?: FxPackLoader } = {}) {
  const removed: string[] = [];
  const clock = { now: time };
  const scene = new FxScene(options.load ?? loader, {
    prewarm: options.prewarm ?? 0,
    onRemove: (inst) => removed.push(inst.pack.name),
    clock: () => clock.now,
    random: () => 0.5,
  });
  return { scene, removed, clock };
}

describe('scene contents', () => {
  it('keeps the wanted packs in the order asked for and drops the rest', async () => {
    const { scene, removed } = sceneAt(1);
    await scene.set(['Test_Clip', 'Test_Timeline']);
    expect([...scene.effects.keys()]).toEqual(['Test_Clip', 'Test_Timeline']);
    const timeline = scene.effects.get('Test_Timeline');
    await scene.set(['Test_Animator', 'Test_Timeline']);
    expect([...scene.effects.keys()]).toEqual(['Test_Animator', 'Test_Timeline']);
    expect(scene.effects.get('Test_Timeline')).toBe(timeline);
    expect(removed).toEqual(['Test_Clip']);
    scene.clear();
    expect(scene.effects.size).toBe(0);
    expect(removed).toEqual(['Test_Clip', 'Test_Animator', 'Test_Timeline']);
  });

  it('fails with a failing load and keeps what did load', async () => {
    const failing: FxPackLoader = async (name) => {
      if (name === 'Missing') throw new Error('нет пакета эффекта Missing: HTTP 404');
      return loadTestPack(name);
    };
    const { scene } = sceneAt(1, { load: failing });
    await expect(scene.set(['Missing', 'Test_Clip'])).rejects.toThrow('нет пакета эффекта Missing: HTTP 404');
    expect([...scene.effects.keys()]).toEqual(['Test_Clip']);
  });

  it('does not create a pack that stopped being wanted while it loaded', async () => {
    let release: (pack: FxPack) => void = () => {};
    const slow: FxPackLoader = () => new Promise((resolve) => (release = resolve));
    const { scene } = sceneAt(1, { load: slow });
    const pending = scene.set(['Test_Clip']);
    await scene.set([]);
    release(loadTestPack('Test_Clip'));
    await pending;
    expect(scene.effects.size).toBe(0);
  });

  it('prewarms new instances so that they appear as they would later in life', async () => {
    const { scene } = sceneAt(100, { prewarm: 3 });
    await scene.set(['Test_StateMachine', 'Test_Timeline', 'Test_Particles_Emission']);
    const fsm = scene.effects.get('Test_StateMachine')!;
    expect(fsm.machines[0]!.state?.name).toBe('Rest'); // Birth at 97, Glowing until 98.6, then Rest
    expect(fsm.now).toBeGreaterThan(99.9);
    expect(fsm.now).toBeLessThan(100);
    const timeline = scene.effects.get('Test_Timeline')!;
    expect(timeline.nodes[1]!.pos[0]).toBe(1);
    const rateOnce = scene.effects.get('Test_Particles_Emission')!.particles.system(2)!;
    expect(rateOnce.count).toBe(10);
    expect(rateOnce.emitting).toBe(false);
  });
});

// Node state and vertices of every instance, as plain data.
function snapshot(instances: Iterable<FxInstance>): unknown[] {
  const out: unknown[] = [];
  for (const inst of instances) {
    out.push(
      inst.nodes.map((n) => ({
        active: n.active,
        visible: n.visible,
        pos: Array.from(n.pos),
        rot: Array.from(n.rot),
        scale: Array.from(n.scale),
        floats: [...n.props.floats],
        colors: [...n.props.colors].map(([k, v]) => [k, Array.from(v)]),
      })),
      inst.particles.systems.map((s) => {
        const indexes = s.build();
        return [indexes, Array.from(s.vertices.slice(0, (indexes / 6) * 4 * 12))];
      }),
    );
  }
  return out;
}

describe('determinism', () => {
  const times = Array.from({ length: 90 }, (_, i) => 50 + i * 0.037);

  async function run(packs: FxPack[]): Promise<unknown[]> {
    const scene = new FxScene(async (name) => packs.find((p) => p.name === name)!, {
      prewarm: 3,
      clock: () => 50,
      random: () => 0.5,
    });
    await scene.set(packs.map((p) => p.name));
    const frames: unknown[] = [];
    for (const t of times) {
      scene.step(t);
      if (frames.length < 3 || t === times.at(-1)) frames.push(snapshot(scene.effects.values()));
    }
    return frames;
  }

  it('gives the same node states and vertices for the same pack, seed and time steps', async () => {
    const first = await run([loadTestPack('Test_Complex')]);
    const second = await run([loadTestPack('Test_Complex')]);
    expect(second).toEqual(first);
    const vertices = (first.at(-1) as unknown[])[1] as [number, number[]][];
    expect(vertices.filter(([indexes]) => indexes > 0).length).toBe(4);
  });

  it('seeds the particles from the pack name', async () => {
    const pack = loadTestPack('Test_Complex');
    const renamed = { ...pack, name: 'Test_Complex_Copy' };
    const [a, b] = [await run([pack]), await run([renamed])];
    const particles = (frames: unknown[]) => (frames.at(-1) as unknown[])[1];
    expect(particles(b)).not.toEqual(particles(a));
  });
});
