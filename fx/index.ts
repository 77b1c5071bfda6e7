// The effect player's surface for the renderer and the overlays.
export { readCamera, worldToCanvas, type FxCamera, type FxOccluder } from './pack/camera';
export { FxPackError } from './pack/json';
export { particleMaterial, submeshMaterial } from './pack/materials';
export { parsePack, readPack } from './pack/read-pack';
export type * from './pack/types';
export type { FxParticleRenderer } from './pack/particle-types';
export { FxParticleRunner } from './particles/runner';
export { FxParticleSystem } from './particles/system';
export { buildVertices, VERTEX_FLOATS } from './particles/vertices';
export { FxInstance, type FxInstanceOptions } from './player/instance';
export type { MaterialOverrides, NodeState } from './player/node-state';
export { FxScene, type FxPackLoader, type FxSceneOptions } from './player/scene';
export { reportOnce, setReportSink } from './report';
