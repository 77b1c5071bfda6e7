// Test helper: reads the small packs in this folder, each showing one feature of the format.
import { readFileSync } from 'node:fs';
import { readPack } from '../pack/read-pack';
import type { FxPack } from '../pack/types';

export function packJson(name: string): Record<string, unknown> {
  return JSON.parse(readFileSync(new URL(`./${name}/fx.json`, import.meta.url), 'utf8')) as Record<
    string,
    unknown
  >;
}

export function loadTestPack(name: string): FxPack {
  return readPack(packJson(name), name);
}

export const TEST_PACKS = [
  'Test_Animator',
  'Test_Clip',
  'Test_Complex',
  'Test_Particles_Emission',
  'Test_Particles_Look',
  'Test_Particles_Motion',
  'Test_Particles_Shapes',
  'Test_StateMachine',
  'Test_Timeline',
] as const;
