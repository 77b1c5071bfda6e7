import { describe, expect, it } from 'vitest';
import { readPack } from '../pack/read-pack';
import { loadTestPack, packJson } from '../testpacks/load';
import { captureReports } from '../testpacks/reports';
import { systemOn, stepped } from '../testpacks/systems';
import { FxInstance } from '../player/instance';

const emitter = (node: string) => systemOn('Test_Particles_Emission', node).system;

describe('emission', () => {
  it('fires a burst at time 0 in the first step after the start delay', () => {
    const system = emitter('DelayedBurst');
    expect(system.t).toBe(-0.5);
    stepped(system, 29);
    expect(system.count).toBe(0);
    stepped(system, 2);
    expect(system.count).toBe(30);
  });

  it('emits rate × duration particles from a non-looping system and then stops; they live on', () => {
    const system = stepped(emitter('RateOnce'), 90);
    expect(system.count).toBe(10);
    expect(system.emitting).toBe(false);
    expect(system.alive).toBe(true);
  });

  it.each([
    ['repeats a burst by its cycle count and interval', 'BurstCycles', 15, 2],
    ['…three times in all', 'BurstCycles', 70, 6],
    ['skips a burst whose probability fails', 'Improbable', 10, 0],
    ['repeats bursts every cycle of a looping system', 'LoopingBurst', 31, 6],
    ['…and again', 'LoopingBurst', 61, 9],
    ['stops spawning at maxNumParticles', 'Capped', 2, 5],
  ])('%s', (_name, node, steps, count) => {
    expect(stepped(emitter(node), steps).count).toBe(count);
  });

  it('runs a prewarmed looping system one full cycle when it plays', () => {
    const system = emitter('Prewarmed');
    expect(system.t).toBeCloseTo(2, 9);
    // 2 s at 10 per second, up to the rounding of the accumulated rate
    expect(system.count).toBeGreaterThanOrEqual(19);
    expect(system.count).toBeLessThanOrEqual(20);
  });

  it('reseeds each play: a second play differs from the first', () => {
    for (const node of ['AutoSeeded', 'Capped']) {
      const system = stepped(emitter(node), 1);
      const first = Array.from(system.seed.slice(0, system.count));
      system.clear();
      system.play();
      stepped(system, 1);
      expect(system.plays).toBe(2);
      expect(Array.from(system.seed.slice(0, system.count))).not.toEqual(first);
    }
  });
});

describe('the particle runner', () => {
  const RATE_ONCE = 2;
  const notes = captureReports();

  it('reports unsupported modules once, however many systems and instances carry them', () => {
    const json = packJson('Test_Particles_Emission') as { particles: Record<string, unknown>[] };
    for (const record of json.particles) record.NoiseModule = { enabled: true };
    json.particles[0]!.TrailModule = { enabled: true };
    const pack = readPack(json, 'Noisy');
    new FxInstance(pack).particles.update(0);
    new FxInstance(pack).particles.update(0);
    expect(notes).toEqual([
      '[minion-fx] шум частиц не моделируется',
      '[minion-fx] следы частиц не поддерживаются',
    ]);
  });

  it('steps at 60 Hz and at most 30 steps per update', () => {
    const inst = new FxInstance(loadTestPack('Test_Particles_Emission'));
    const system = inst.particles.system(RATE_ONCE)!;
    inst.particles.update(10);
    inst.particles.update(10.11);
    expect(system.t).toBeCloseTo(6 / 60, 9);
    inst.particles.update(15);
    expect(system.t).toBeCloseTo(36 / 60, 9);
    inst.particles.update(15.04);
    expect(system.t).toBeCloseTo(38 / 60, 9);
  });

  it('clears a system whose node turns inactive and replays it when the node returns', () => {
    const inst = new FxInstance(loadTestPack('Test_Particles_Emission'));
    const system = inst.particles.system(RATE_ONCE)!;
    inst.particles.update(0);
    inst.particles.update(0.5);
    expect(system.count).toBeGreaterThan(0);
    inst.setActive(0, false);
    inst.particles.update(0.6);
    expect(system.count).toBe(0);
    expect(system.alive).toBe(false);
    inst.setActive(0, true);
    inst.particles.update(0.7);
    expect(system.plays).toBe(2);
    expect(system.emitting).toBe(true);
  });

  it('plays and stops systems on command, with or without their children', () => {
    const inst = new FxInstance(loadTestPack('Test_Particles_Emission'));
    inst.particles.command(0, 'stop', false);
    expect(inst.particles.systems.every((s) => s.emitting || !s.record.playOnAwake)).toBe(true);
    inst.particles.command(0, 'stop', true);
    expect(inst.particles.systems.some((s) => s.emitting)).toBe(false);
    inst.particles.command(RATE_ONCE, 'play', false);
    expect(inst.particles.systems.filter((s) => s.emitting)).toHaveLength(1);
  });

  it('refuses a pack whose system has no InitialModule, naming the pack and node', () => {
    const pack = loadTestPack('Test_Particles_Motion');
    const broken = {
      ...pack,
      particles: pack.particles.map((p, i) => (i === 1 ? { ...p, initial: null } : p)),
    };
    expect(() => new FxInstance(broken).particles).toThrow(
      'у системы частиц нет InitialModule: Test_Particles_Motion Root/Force',
    );
  });
});
