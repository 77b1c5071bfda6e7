// One overlay frame of minion effects: twelve scenes of the richest test pack stepped by 1/60 s and
// turned into particle vertices, as the renderer asks for them every frame.
import { readFileSync } from 'node:fs';
import { readPack } from '../../fx/pack/read-pack';
import { buildVertices } from '../../fx/particles/vertices';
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
      for (const system of instance.particles.systems) indexes += buildVertices(system);
    }
  }
  return indexes;
};

const stepping = timeIt(step, 1000);
const building = timeIt(() => void build(), 1000);
const frame = timeIt(() => {
  step();
  build();
}, 1000);

let particles = 0;
for (const scene of scenes) {
  for (const instance of scene.effects.values())
    for (const s of instance.particles.systems) particles += s.count;
}

printTable(`minion effects: one frame of ${SCENES} scenes of ${PACK} (${particles} particles), Node`, [
  { part: 'step scenes (player + particles)', 'ms/frame': stepping.msPerRun, 'target ms': '', verdict: '' },
  { part: 'build particle vertices', 'ms/frame': building.msPerRun, 'target ms': '', verdict: '' },
  {
    part: 'whole frame',
    'ms/frame': frame.msPerRun,
    'target ms': `< ${TARGET_MS}`,
    verdict: frame.msPerRun < TARGET_MS ? 'met' : 'MISSED',
  },
]);
