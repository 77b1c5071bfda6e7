// One overlay frame of minion effects: twelve scenes of the richest test pack stepped by 1/60 s and
// turned into particle vertices, as the renderer asks for them every frame.
import { readFileSync } from 'node:fs';
import { readPack } from '../../fx/pack/read-pack';
import { FxScene } from '../../fx/player/scene';
import { printTable, timeIt } from './table';

const PACK = 'Test_Complex';
const SCENES = 12;
const TARGET_MS = 2;
const FRAME = 1 / 60;

const json: unknown = JSON.parse(
  readFileSync(new URL(`../../fx/testpacks/${PACK}/fx.json`, import.meta.url), 'utf8'),
);
const pack = readPack(json, PACK);

let clock = 100;
const scenes: FxScene[] = [];
for (let i = 0; i < SCENES; i += 1) {
  const scene = new FxScene(async () => pack, { prewarm: 3, clock: () => clock });
  await scene.set([PACK]);
  scenes.push(scene);
  clock += 0.25; // scenes born at different moments, as when hovering from minion to minion
}

const step = (): void => {
  clock += FRAME;
  for (const scene of scenes) scene.step(clock);
};
const build = (): number => {
  let indexes = 0;
  for (const scene of scenes) {
    for (const instance of scene.effects.values()) {
      for (const system of instance.particles.systems) indexes += system.build();
    }
  }
  return indexes;
};

// Other work on the machine slows single rounds down: several rounds are timed and the best and the
// median reported; the target is checked against the best round.
const ROUNDS = 7;
function rounds(body: () => void): { best: number; median: number } {
  const times = Array.from({ length: ROUNDS }, () => timeIt(body, 250).msPerRun).sort((x, y) => x - y);
  return { best: times[0]!, median: times[ROUNDS >> 1]! };
}

const stepping = rounds(step);
const building = rounds(() => void build());
const frame = rounds(() => {
  step();
  build();
});

let particles = 0;
for (const scene of scenes) {
  for (const instance of scene.effects.values())
    for (const s of instance.particles.systems) particles += s.count;
}

printTable(`minion effects: one frame of ${SCENES} scenes of ${PACK} (${particles} particles), Node`, [
  {
    part: 'step scenes (player + particles)',
    'best ms': stepping.best,
    'median ms': stepping.median,
    'target ms': '',
    verdict: '',
  },
  {
    part: 'build particle vertices',
    'best ms': building.best,
    'median ms': building.median,
    'target ms': '',
    verdict: '',
  },
  {
    part: 'whole frame',
    'best ms': frame.best,
    'median ms': frame.median,
    'target ms': `< ${TARGET_MS}`,
    verdict: frame.best < TARGET_MS ? 'met' : 'MISSED',
  },
]);
