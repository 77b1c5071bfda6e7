// Test helper: the particle system on a named node of a test pack, inside a live instance.
import { FxInstance } from '../player/instance';
import type { FxParticleSystem } from '../particles/system';
import { loadTestPack } from './load';

export function systemOn(packName: string, nodeName: string): { inst: FxInstance; system: FxParticleSystem } {
  const inst = new FxInstance(loadTestPack(packName));
  const node = inst.pack.nodes.findIndex((n) => n.name === nodeName);
  const system = inst.particles.system(node);
  if (!system) throw new Error(`no particle system on ${packName}/${nodeName}`);
  return { inst, system };
}

/** Steps a system `steps` times by 1/60 s. */
export function stepped(system: FxParticleSystem, steps: number): FxParticleSystem {
  for (let i = 0; i < steps; i += 1) system.step(1 / 60);
  return system;
}
