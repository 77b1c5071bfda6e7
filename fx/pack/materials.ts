// Which material draws which part of a node.
import type { FxNode } from './types';

/** Material of submesh `i`: the node's entry at i, or its last entry for further submeshes; null skips. */
export function submeshMaterial(node: FxNode, i: number): number | null {
  const list = node.materials;
  if (list.length === 0) return null;
  return list[Math.min(i, list.length - 1)] ?? null;
}

/** Material of a particle node: the first one. */
export function particleMaterial(node: FxNode): number | null {
  return node.materials[0] ?? null;
}
