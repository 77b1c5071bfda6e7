// The opponent strip's frame in a real WebKitGTK view on the display's GL (Mesa's software renderer under
// Xvfb in `make bench`): seven minions with every keyword effect drawn by the effect renderer, next to the
// same strip with static layers only, as a share of a 60 Hz frame (16.7 ms) and of the main thread's
// second while the loop draws 30 frames a second.
import { openFxPage } from '../../tests/ui/fx-webkit';
import type { Opponent, SnapshotMinion } from '../../ui/game/bg/bg-types';
import { printTable } from './table';

const FRAMES = 90;
const FRAME_MS = 1000 / 60;
/** The strip's drawing loop draws at most this many frames a second. */
const LOOP_FPS = 30;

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

function summary(times: number[]): { mean: number; p95: number } {
  // The first frames compile shaders and upload textures: left out by their place, not their length.
  const kept = times.slice(5);
  const sorted = [...kept].sort((a, b) => a - b);
  return {
    mean: kept.reduce((sum, t) => sum + t, 0) / kept.length,
    p95: sorted[Math.floor(sorted.length * 0.95)]!,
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
  const live = summary(await fx.run<number[]>('return fx.benchStrip(args[0]);', [FRAMES]));
  await fx.run('fx.unmountStrip(); fx.effectsOff(); fx.mountStrip(args[0], 6, args[1]);', [opponent, cards]);
  const still = summary(await fx.run<number[]>('return fx.benchStrip(args[0]);', [FRAMES]));
  printTable(`opponent strip frame, 7 minions, WebKitGTK (${version})`, [
    {
      strip: 'live effects (12 packs over 7 tiles)',
      'mean ms': live.mean,
      'p95 ms': live.p95,
      'of 16.7 ms frame': `${((live.mean / FRAME_MS) * 100).toFixed(1)} %`,
      'of each second at 30 fps': `${((live.mean * LOOP_FPS) / 10).toFixed(1)} %`,
    },
    {
      strip: 'static layers only',
      'mean ms': still.mean,
      'p95 ms': still.p95,
      'of 16.7 ms frame': `${((still.mean / FRAME_MS) * 100).toFixed(1)} %`,
      'of each second at 30 fps': `${((still.mean * LOOP_FPS) / 10).toFixed(1)} %`,
    },
  ]);
} finally {
  await fx.close();
}
