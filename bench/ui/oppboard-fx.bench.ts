// The opponent strip's frame in a real WebKitGTK view on the display's GL (Mesa's software renderer under
// Xvfb in `make bench`): seven minions with every keyword effect drawn by the effect renderer, with the
// effect canvas at full resolution and 30 frames a second and at the resolution and frame rate the strip
// adapts to, next to the same strip with static layers only, as a share of a 60 Hz frame (16.7 ms) and of
// each second while the loop draws at its rate. Each frame advances the effects' clock by the same 40 ms,
// so that runs compare.
import { loadavg } from 'node:os';
import { openFxPage } from '../../tests/ui/fx-webkit';
import {
  EFFECT_STEPS,
  PROBE_EVERY,
  RESOLUTION_WINDOW,
  type EffectStep,
} from '../../overlays/oppboard/effect-resolution';
import type { Opponent, SnapshotMinion } from '../../ui/game/bg/bg-types';
import { printTable } from './table';

const FRAMES = 90;
const FRAME_MS = 1000 / 60;
/** Frames the adaptive quality gets to settle: a window for each step, and one more. */
const ADAPT_FRAMES = RESOLUTION_WINDOW * PROBE_EVERY * (EFFECT_STEPS.length + 1);
const FINEST = EFFECT_STEPS[0]!;
/** Turns that the finest and the adapted step take. */
const TURNS = 6;

const all: Partial<SnapshotMinion> = {
  taunt: true,
  divineShield: true,
  windfury: true,
  stealth: true,
  frozen: true,
  deathrattle: true,
  reborn: true,
  rally: true,
};
// Between them the seven cover every pack: golden taunt, and poisonous, venomous and avenge in turn.
const extra: Partial<SnapshotMinion>[] = [{ poisonous: true }, { venomous: true }, { avenge: true }];
const minions: SnapshotMinion[] = Array.from({ length: 7 }, (_, i) => ({
  cardId: i === 0 ? 'GOLDEN_G' : `CARD_${i}`,
  attack: 5 + i,
  health: 6 + i,
  tier: 3,
  ...all,
  ...extra[i % 3],
}));
const opponent: Opponent = {
  playerId: 3,
  heroes: ['HERO'],
  board: { turn: 5, minions },
  taverns: [{ tier: 1, turn: 1, triples: 0 }],
};
const cards = [['GOLDEN_G', { normalId: 'GOLDEN' }]];

/** The machine's one-minute load average: the software GL shares the cores with everything else. */
function loadAverage(): string {
  return loadavg()[0]!.toFixed(2);
}

function summary(times: number[]): { mean: number; p95: number } {
  const sorted = [...times].sort((a, b) => a - b);
  return {
    mean: times.reduce((sum, t) => sum + t, 0) / times.length,
    p95: sorted[Math.floor(sorted.length * 0.95)]!,
  };
}

function row(strip: string, times: number[], fps: number) {
  const { mean, p95 } = summary(times);
  return {
    strip,
    'mean ms': mean,
    'p95 ms': p95,
    'of 16.7 ms frame': `${((mean / FRAME_MS) * 100).toFixed(1)} %`,
    'frames a second': fps,
    'of each second': `${((mean * fps) / 10).toFixed(1)} %`,
  };
}

const fx = await openFxPage();
try {
  const version = await fx.run<string>('return fx.renderer();');
  await fx.run('fx.mountStrip(args[0], 6, args[1]);', [opponent, cards]);
  for (let i = 0; i < 400; i += 1) {
    const state = await fx.run<{ tiles: { live: boolean }[] }>('return fx.stripState();');
    if (state.tiles.length === 7 && state.tiles.every((t) => t.live)) break;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  // Left to adapt, the quality settles within a few windows of frames (the first frames also compile).
  await fx.run('fx.fixQuality(null); fx.benchStrip(args[0]);', [ADAPT_FRAMES]);
  const step = await fx.run<EffectStep>('const step = fx.fixQuality(null); return fx.fixQuality(step);');
  // The finest and the adapted step take turns, so that the machine's changing load falls on both alike.
  const full: number[] = [];
  const adapted: number[] = [];
  for (let turn = 0; turn < TURNS; turn += 1) {
    for (const [fixed, times] of [
      [FINEST, full],
      [step, adapted],
    ] as const) {
      const drawn = await fx.run<number[]>('fx.fixQuality(args[0]); return fx.benchStrip(args[1]);', [
        fixed,
        FRAMES / TURNS + 1,
      ]);
      // The turn's first frame resizes the canvas, which makes its buffers anew.
      times.push(...drawn.slice(1));
    }
  }
  await fx.run('fx.unmountStrip(); fx.effectsOff(); fx.mountStrip(args[0], 6, args[1]);', [opponent, cards]);
  // The first frames lay the strip out anew.
  const still = (await fx.run<number[]>('return fx.benchStrip(args[0]);', [FRAMES + 5])).slice(5);
  printTable(`opponent strip frame, 7 minions, WebKitGTK (${version}), load ${loadAverage()}`, [
    row('live effects (12 packs over 7 tiles), full resolution', full, FINEST.fps),
    row(`live effects as adapted (resolution ×${step.scale})`, adapted, step.fps),
    row('static layers only', still, FINEST.fps),
  ]);
} finally {
  await fx.close();
}
