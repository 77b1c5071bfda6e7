// Drives the particle systems of one live pack: follows their nodes' activity and transforms, and steps
// them at a fixed 60 steps per second.
import type { Mat4 } from '../math';
import type { FxPack } from '../pack/types';
import { packSeed, systemSeed } from '../random';
import { FxParticleSystem, STEP } from './system';

/** What the runner needs from the instance that owns it. */
export interface ParticleHost {
  readonly pack: FxPack;
  readonly nodes: readonly { readonly scale: ArrayLike<number> }[];
  readonly children: readonly (readonly number[])[];
  activeInHierarchy(node: number): boolean;
  world(node: number): Mat4;
}

const MAX_STEPS_PER_UPDATE = 30;

export class FxParticleRunner {
  readonly systems: FxParticleSystem[] = [];
  private readonly byNode = new Map<number, FxParticleSystem>();
  private readonly wasActive: boolean[] = [];
  private readonly activeNow: boolean[] = [];
  private clock: number | null = null;

  constructor(readonly host: ParticleHost) {
    const { pack } = host;
    const seed = packSeed(pack.name);
    pack.nodes.forEach((node, i) => {
      if (node.particle === null) return;
      const mesh = node.particleMesh === null ? null : pack.meshes[node.particleMesh]!;
      const system = new FxParticleSystem(pack.particles[node.particle]!, node.particleRenderer, mesh, {
        pack: pack.name,
        node: i,
        path: node.path,
        baseSeed: systemSeed(seed, i),
      });
      this.systems.push(system);
      this.byNode.set(i, system);
    });
    for (const system of this.systems) {
      const active = host.activeInHierarchy(system.place.node);
      this.wasActive.push(active);
      this.activeNow.push(active);
      if (active && system.record.playOnAwake) this.start(system);
    }
  }

  /** The system on a node, if it has one. */
  system(node: number): FxParticleSystem | undefined {
    return this.byNode.get(node);
  }

  /** Plays or stops the systems of the node (and its descendants) whose nodes are active. */
  command(node: number, action: 'play' | 'stop', includeChildren: boolean): void {
    const nodes = [node];
    if (includeChildren)
      for (let i = 0; i < nodes.length; i += 1) nodes.push(...this.host.children[nodes[i]!]!);
    for (const n of nodes) {
      const system = this.byNode.get(n);
      if (!system || !this.host.activeInHierarchy(n)) continue;
      if (action === 'play') this.start(system);
      else system.stop();
    }
  }

  update(now: number): void {
    if (this.clock === null || now < this.clock) this.clock = now;
    this.systems.forEach((system, i) => {
      const node = system.place.node;
      const active = this.host.activeInHierarchy(node);
      if (!active && this.wasActive[i]) system.clear();
      if (active && !this.wasActive[i] && system.record.playOnAwake) this.start(system);
      this.wasActive[i] = active;
      this.activeNow[i] = active;
      if (active && system.alive) system.setFrame(this.host.world(node), this.host.nodes[node]!.scale);
    });
    let steps = 0;
    while (this.clock + STEP <= now) {
      this.systems.forEach((system, i) => {
        if (this.activeNow[i] && system.alive) system.step(STEP);
      });
      this.clock += STEP;
      steps += 1;
      if (steps >= MAX_STEPS_PER_UPDATE) {
        this.clock = now;
        break;
      }
    }
  }

  private start(system: FxParticleSystem): void {
    const node = system.place.node;
    system.setFrame(this.host.world(node), this.host.nodes[node]!.scale);
    system.play();
  }
}
