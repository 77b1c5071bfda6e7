// The minion effects of the strip: one effect renderer for the document, created on first need on a
// canvas that the strip's host layer holds, a cache of scenes by effect key, the tiles registered for
// drawing and the drawing loop. A failed start turns effects off until the program restarts; a lost
// WebGL context drops the renderer, and the next tile that needs effects makes a new one.
import { ref, type Ref } from 'vue';
import { readCamera, type FxCamera } from '../../fx';
import type { FxScene } from '../../fx/player/scene';
import { FxRenderer, type FxRendererOptions, type FxViewport } from '../../fx/render/renderer';
import { appLog, errorMessage } from '../../ui/app/program-log';
import { EffectResolution } from './effect-resolution';

export const FX_BASE = '/game/minion-fx';
export const CAMERA_URL = `${FX_BASE}/camera.json`;
export const FRAME_MASK = '/game/minion/border.png';
export const MAX_SCENES = 24;
export const PREWARM_SECONDS = 3;
export const LOADING_LIMIT_MS = 1500;
/** Lets a frame of the display come a little early without skipping a frame of the effects. */
const FRAME_SLACK_MS = 4;

/** What the renderer must offer the strip (the real one, or a stand-in in tests). */
export interface EffectPlayer {
  createScene(prewarm: number): FxScene;
  render(seconds: number, viewports: readonly FxViewport[]): void;
  /** Waits until the GL has done the frame's work. */
  finish?(): void;
}

export interface EffectsDeps {
  fetchCamera(): Promise<FxCamera>;
  createPlayer(canvas: HTMLCanvasElement, options: FxRendererOptions): EffectPlayer;
  warn(text: string): void;
  /** Milliseconds of a monotonic clock, that times the drawing calls (default: the page's). */
  now?(): number;
}

const realDeps: EffectsDeps = {
  async fetchCamera() {
    const response = await fetch(CAMERA_URL);
    if (!response.ok) throw new Error(`${CAMERA_URL}: HTTP ${response.status}`);
    return readCamera(await response.json(), CAMERA_URL);
  },
  createPlayer: (canvas, options) => new FxRenderer(canvas, options),
  warn: (text) => void appLog('warn', text),
};

interface Registration {
  scene: FxScene;
  box: HTMLElement;
}

export class MinionEffects {
  /** False once effects are off for good (failed start) or while there is no renderer after a loss. */
  readonly available: Ref<boolean> = ref(false);
  /** Bumped on every loss, so that tiles fall back to static layers. */
  readonly generation: Ref<number> = ref(0);
  off = false;
  canvas: HTMLCanvasElement | null = null;
  /** The canvas's resolution and frame rate; a new renderer (after a loss) starts at the finest again. */
  resolution = new EffectResolution();
  private player: EffectPlayer | null = null;
  private starting: Promise<EffectPlayer | null> | null = null;
  private readonly scenes = new Map<string, FxScene>();
  private readonly tiles = new Set<Registration>();
  private lastFrame = -Infinity;
  /** The canvas holds nothing: the last frame drew no tile. */
  private blank = false;

  constructor(private readonly deps: EffectsDeps = realDeps) {}

  /** The renderer, created on first call; null when effects are off. Concurrent calls share one attempt. */
  async getPlayer(): Promise<EffectPlayer | null> {
    if (this.player) return this.player;
    if (this.off) return null;
    this.starting ??= this.start().finally(() => {
      this.starting = null;
    });
    return this.starting;
  }

  private async start(): Promise<EffectPlayer | null> {
    try {
      const camera = await this.deps.fetchCamera();
      const canvas = document.createElement('canvas');
      canvas.className = 'minion-fx-canvas';
      canvas.style.cssText = 'position:absolute;inset:0;width:100%;height:100%;pointer-events:none';
      const probe = canvas.getContext('webgl2', { premultipliedAlpha: true, alpha: true, antialias: false });
      if (!probe) throw new Error('WebGL2 недоступен');
      const player = this.deps.createPlayer(canvas, {
        base: FX_BASE,
        camera,
        frameMask: FRAME_MASK,
        onLost: () => this.lose(player),
      });
      this.canvas = canvas;
      this.player = player;
      this.resolution = new EffectResolution();
      this.blank = false;
      this.available.value = true;
      return player;
    } catch (error) {
      this.off = true;
      this.available.value = false;
      this.deps.warn(
        `эффекты существ: ${errorMessage(error)} — до перезапуска программы показываю статичные слои`,
      );
      return null;
    }
  }

  private lose(player: EffectPlayer): void {
    if (this.player !== player) return;
    this.deps.warn('эффекты существ: контекст WebGL потерян — показываю статичные слои');
    this.player = null;
    this.available.value = false;
    this.generation.value += 1;
    this.canvas?.remove();
    this.canvas = null;
    for (const scene of this.scenes.values()) scene.clear();
    this.scenes.clear();
    this.tiles.clear();
  }

  /** Whether the scene of `key` already holds exactly `list`. */
  holds(key: string, list: readonly string[]): boolean {
    const scene = this.scenes.get(key);
    return scene !== undefined && sameList(scene, list);
  }

  /** The scene of `key`, made (prewarmed) when missing; the cache keeps the 24 used last. */
  scene(player: EffectPlayer, key: string): FxScene {
    const known = this.scenes.get(key);
    if (known) {
      this.scenes.delete(key);
      this.scenes.set(key, known);
      return known;
    }
    while (this.scenes.size >= MAX_SCENES) {
      const [oldest, scene] = this.scenes.entries().next().value as [string, FxScene];
      scene.clear();
      this.scenes.delete(oldest);
    }
    const scene = player.createScene(PREWARM_SECONDS);
    this.scenes.set(key, scene);
    return scene;
  }

  get sceneCount(): number {
    return this.scenes.size;
  }

  /** Draws `scene` into `box`'s rectangle until the answer is called. */
  register(scene: FxScene, box: HTMLElement): () => void {
    const entry = { scene, box };
    this.tiles.add(entry);
    return () => this.tiles.delete(entry);
  }

  /**
   * One step of the drawing loop at `now` (ms); answers whether a frame was drawn. Frames come at most
   * as often as the current step allows (30 a second at first), and not at all while no tile is
   * registered and the canvas is already clear.
   */
  frame(now: number, host: HTMLElement | null): boolean {
    const player = this.player;
    const canvas = this.canvas;
    if (!player || !canvas || !host || document.hidden) return false;
    if (now - this.lastFrame < 1000 / this.resolution.fps - FRAME_SLACK_MS) return false;
    if (this.blank && this.tiles.size === 0 && canvas.parentElement === host) return false;
    if (canvas.parentElement !== host) host.appendChild(canvas);
    const area = host.getBoundingClientRect();
    if (area.width <= 0 || area.height <= 0) return false;
    // The rectangles are in the strip's layout size; the canvas is drawn at the zoomed size.
    const ratio = Math.min(window.devicePixelRatio || 1, 2) * drawnZoom(host) * this.resolution.scale;
    const width = Math.round(area.width * ratio);
    const height = Math.round(area.height * ratio);
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    const sx = width / area.width;
    const sy = height / area.height;
    const viewports: FxViewport[] = [];
    for (const { scene, box } of this.tiles) {
      const r = box.getBoundingClientRect();
      viewports.push({
        scene,
        x: (r.left - area.left) * sx,
        y: (r.top - area.top) * sy,
        w: r.width * sx,
        h: r.height * sy,
      });
    }
    this.lastFrame = now;
    const clock = this.deps.now ?? (() => performance.now());
    const probe = viewports.length > 0 && this.resolution.probe();
    const start = clock();
    player.render(now / 1000, viewports);
    if (probe) {
      player.finish?.();
      this.resolution.record(clock() - start);
    }
    this.blank = viewports.length === 0;
    return true;
  }

  /** Runs the drawing loop until the answer is called; then the canvas leaves the page. */
  loop(host: () => HTMLElement | null): () => void {
    let handle = 0;
    const tick = (now: number) => {
      this.frame(now, host());
      handle = requestAnimationFrame(tick);
    };
    handle = requestAnimationFrame(tick);
    return () => {
      cancelAnimationFrame(handle);
      if (this.canvas) {
        this.canvas.remove();
        this.canvas.width = 1;
        this.canvas.height = 1;
      }
    };
  }

  warn(text: string): void {
    this.deps.warn(text);
  }
}

/**
 * The product of the CSS zooms of `element` and its ancestors (the strip window draws its content zoomed
 * to the game's size). This engine's element rectangles leave zoom out.
 */
function drawnZoom(element: HTMLElement): number {
  let zoom = 1;
  for (let at: HTMLElement | null = element; at; at = at.parentElement) {
    const own = Number.parseFloat(getComputedStyle(at).zoom);
    if (own > 0) zoom *= own;
  }
  return zoom;
}

function sameList(scene: FxScene, list: readonly string[]): boolean {
  const names = [...scene.effects.keys()];
  return (
    scene.wanted.length === list.length &&
    names.length === list.length &&
    list.every((name, i) => scene.wanted[i] === name && names[i] === name)
  );
}

let shared: MinionEffects | null = null;

/** This document's minion effects. */
export function minionEffects(): MinionEffects {
  shared ??= new MinionEffects();
  return shared;
}

/** Tests: replaces the document's minion effects. */
export function useMinionEffects(next: MinionEffects | null): void {
  shared = next;
}
