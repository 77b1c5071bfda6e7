// The opponent strip's frame in a real WebKitGTK view on the display's GL (Mesa's software renderer under
// Xvfb in `make bench`): seven minions with every keyword effect drawn by the effect renderer, with the
// effect canvas at full resolution and 30 frames a second and at the resolution and frame rate the strip
// adapts to, next to the same strip with static layers only, as a share of a 60 Hz frame (16.7 ms) and of
// each second while the loop draws at its rate. Each frame advances the effects' clock by the same 40 ms,
// so that runs compare.
// Then what the strip takes from the game: threads standing in for the game (one per core) do fixed work
// while the strip's own drawing loop runs, and their work a second is set against the same with nothing
// shown.
import { cpus, loadavg } from 'node:os';
import { openFxPage } from '../../tests/ui/fx-webkit';
import {
  EFFECT_STEPS,
  PROBE_EVERY,
  RESOLUTION_WINDOW,
  type EffectStep,
} from '../../overlays/oppboard/effect-resolution';
import type { Opponent, SnapshotMinion } from '../../ui/game/bg/bg-types';
import { BusyGame } from './busy-game';
import { printTable } from './table';

const FRAMES = 90;
const FRAME_MS = 1000 / 60;
/** Frames the adaptive quality gets to settle: a window for each step, and one more. */
const ADAPT_FRAMES = RESOLUTION_WINDOW * PROBE_EVERY * (EFFECT_STEPS.length + 1);
const FINEST = EFFECT_STEPS[0]!;
/** Turns that the finest and the adapted step take. */
const TURNS = 6;
/** Seconds the game stand-in's work is counted for each strip. */
const GAME_SECONDS = 6;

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
// A late-game board as boards go: the demo's hovered warband, with three divine shields (one golden), two
// taunts and a deathrattle.
const lateGame: Opponent = {
  ...opponent,
  board: {
    turn: 5,
    minions: [
      { cardId: 'GOLDEN_G', attack: 54, health: 51, tier: 4, divineShield: true },
      { cardId: 'CARD_1', attack: 54, health: 51, tier: 4, divineShield: true },
      { cardId: 'CARD_2', attack: 21, health: 20, tier: 3, divineShield: true },
      { cardId: 'CARD_3', attack: 4, health: 4, tier: 2, deathrattle: true },
      { cardId: 'CARD_4', attack: 4, health: 6, tier: 2, taunt: true },
      { cardId: 'CARD_5', attack: 4, health: 6, tier: 2, taunt: true },
      { cardId: 'CARD_6', attack: 3, health: 7, tier: 1 },
    ],
  },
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

const sleep = (seconds: number) => new Promise((resolve) => setTimeout(resolve, seconds * 1000));

const fx = await openFxPage();
const game = new BusyGame(cpus().length);
/** The game stand-in's work a second, and the strip's frames a second, after `settle` seconds. */
async function gameWhile(strip: string, settle: number) {
  game.work();
  await sleep(settle);
  await fx.run('fx.stripFramesDrawn();');
  const work = await game.rate(GAME_SECONDS);
  const frames = await fx.run<number>('return fx.stripFramesDrawn();');
  game.rest();
  return { strip, work, fps: frames / GAME_SECONDS };
}
/**
 * Makes the page's viewport the strip's size, as the strip's own window is: the web view composites its
 * whole window whenever the effects' canvas changes.
 */
async function fitWindowToStrip(): Promise<string> {
  const [width, height, chromeWidth, chromeHeight] = await fx.run<number[]>(
    `const strip = document.querySelector('[data-test="oppboard-strip"]').getBoundingClientRect();
     return [Math.ceil(strip.right), Math.ceil(strip.bottom), outerWidth - innerWidth, outerHeight - innerHeight];`,
  );
  await fx.page.setWindowSize(width! + chromeWidth!, height! + chromeHeight!);
  await sleep(0.5);
  return (await fx.run<number[]>('return [innerWidth, innerHeight];')).join('×');
}
/** Shows the strip for `shown`, with effects that start at the finest step, once every tile is live. */
async function showStrip(shown: Opponent): Promise<void> {
  await fx.run('fx.unmountStrip(); fx.mountStrip(args[0], 6, args[1]); fx.resetQuality();', [shown, cards]);
  for (let i = 0; i < 400; i += 1) {
    const state = await fx.run<{ tiles: { live: boolean }[] }>('return fx.stripState();');
    if (state.tiles.length === 7 && state.tiles.every((t) => t.live)) break;
    await sleep(0.05);
  }
}
/** Holds the strip at the step it adapted to, and answers that step. */
const holdStep = () => fx.run<EffectStep>('const step = fx.fixQuality(null); return fx.fixQuality(step);');
const stepText = (step: EffectStep) => ` (resolution ×${step.scale}, at most ${step.fps} a second)`;
try {
  const version = await fx.run<string>('return fx.renderer();');
  const alone = await gameWhile('nothing shown', 2);
  // The strip's own loop draws these, until the measured frames below move the strip's clock past the
  // page's. The game works while the quality adapts, as it would.
  await showStrip(lateGame);
  const viewport = await fitWindowToStrip();
  const withLateGame = await gameWhile(`a late-game board (6 effects) as adapted`, 5);
  withLateGame.strip += stepText(await holdStep());
  await showStrip(opponent);
  await fx.run('fx.fixQuality(args[0]);', [FINEST]);
  const withFull = await gameWhile('every effect, full resolution', 2);
  await fx.run('fx.fixQuality(null);');
  const withAdapted = await gameWhile('every effect as adapted', 5);
  withAdapted.strip += stepText(await holdStep());
  // Left to adapt, the quality settles within a few windows of frames (the first frames also compile).
  await fx.run('fx.fixQuality(null); fx.benchStrip(args[0]);', [ADAPT_FRAMES]);
  const step = await holdStep();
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
  const withStatic = await gameWhile('static layers only', 1);
  printTable(`opponent strip frame, 7 minions, WebKitGTK (${version}), load ${loadAverage()}`, [
    row('live effects (12 packs over 7 tiles), full resolution', full, FINEST.fps),
    row(`live effects as adapted (resolution ×${step.scale})`, adapted, step.fps),
    row('static layers only', still, FINEST.fps),
  ]);
  printTable(
    `game stand-in (${cpus().length} threads of fixed work) while the strip shows in a ${viewport} view, load ${loadAverage()}`,
    [alone, withStatic, withLateGame, withFull, withAdapted].map(({ strip, work, fps }) => ({
      strip,
      'strip frames a second': fps,
      'game work a second': Math.round(work),
      "of the game's work with nothing shown": `${((work / alone.work) * 100).toFixed(1)} %`,
    })),
  );
} finally {
  await game.stop();
  await fx.close();
}
