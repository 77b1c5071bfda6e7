// Writes the minion tile's layer images (assets/public/game/minion/) and the minion effect packs with
// their textures and camera (assets/public/game/minion-fx/). All of it is painted by this script;
// run it again after changing the art: npx tsx tools/minion-art/make-art.ts
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { format } from 'prettier';
import { fileURLToPath } from 'node:url';
import { drawLayer, LAYERS } from './layers';
import { buildPacks, CAMERA } from './packs';
import { TEXTURES } from './textures';

const publicDir = fileURLToPath(new URL('../../assets/public/game/', import.meta.url));
const minionDir = join(publicDir, 'minion');
const fxDir = join(publicDir, 'minion-fx');
/** Layer images the packs draw themselves when they replace the static layers. */
const LAYERS_AS_TEXTURES = [
  'taunt.png',
  'taunt_premium.png',
  'divine-shield.png',
  'deathrattle.png',
  'poisonous.png',
  'venomous.png',
  'rally.png',
];

rmSync(minionDir, { recursive: true, force: true });
rmSync(fxDir, { recursive: true, force: true });
mkdirSync(minionDir, { recursive: true });
mkdirSync(join(fxDir, '_tex'), { recursive: true });

const layers = new Map<string, Buffer>();
for (const name of Object.keys(LAYERS)) {
  const png = drawLayer(name);
  layers.set(name, png);
  writeFileSync(join(minionDir, name), png);
}
for (const name of LAYERS_AS_TEXTURES) writeFileSync(join(fxDir, '_tex', name), layers.get(name)!);
for (const [name, draw] of Object.entries(TEXTURES)) writeFileSync(join(fxDir, '_tex', name), draw());

const json = (value: unknown) => format(JSON.stringify(value), { parser: 'json', printWidth: 110 });
writeFileSync(join(fxDir, 'camera.json'), await json(CAMERA));
for (const pack of buildPacks()) {
  mkdirSync(join(fxDir, pack.name), { recursive: true });
  writeFileSync(join(fxDir, pack.name, 'fx.json'), await json(pack.json()));
}
console.log(`минион: ${layers.size} слоёв, ${buildPacks().length} пакетов эффектов`);
