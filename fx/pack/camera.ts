// The shared top-down camera (`camera.json`) and its mapping from the world to a minion's canvas.
import { JsonAt } from './json';

export interface FxOccluder {
  readonly name: string;
  readonly pos: Float32Array;
  readonly tri: Uint32Array;
}

export interface FxCamera {
  /** Pixels per world unit. */
  readonly k: number;
  readonly x0: number;
  readonly z1: number;
  readonly px0: number;
  readonly py0: number;
  /** Height of the card frame's top surface (flat depth mask). */
  readonly cardY: number;
  readonly occluders: readonly FxOccluder[];
}

export function readCamera(json: unknown, source = 'camera.json'): FxCamera {
  const at = new JsonAt(source, '', json);
  return {
    k: at.get('k').num(),
    x0: at.get('x0').num(),
    z1: at.get('z1').num(),
    px0: at.get('px0').num(),
    py0: at.get('py0').num(),
    cardY: at.get('cardY').num(),
    occluders: at
      .get('occluders')
      .optList()
      .map((o) => {
        const pos = o.get('pos').nums();
        if (pos.length % 3 !== 0) o.get('pos').fail('длина не кратна 3');
        const tri = o
          .get('tri')
          .list()
          .map((i) => i.index(pos.length / 3));
        if (tri.length % 3 !== 0) o.get('tri').fail('длина не кратна 3');
        return { name: o.get('name').str(), pos: Float32Array.from(pos), tri: Uint32Array.from(tri) };
      }),
  };
}

/** Canvas pixel [x, y] of world point (x, z). */
export function worldToCanvas(camera: FxCamera, x: number, z: number): [number, number] {
  return [(x - camera.x0) * camera.k + camera.px0, (camera.z1 - z) * camera.k + camera.py0];
}
