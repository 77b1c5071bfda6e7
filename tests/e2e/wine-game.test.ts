// The program against the game as Wine really runs it: the stand-in game of tools/wine-game installed in a
// Wine prefix, found by its process, followed through its logs, covered by the overlays and read through
// Wine's mappings of its Mono module.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { expectBattlegroundsGame, expectHub, gameHostBinary, readingCommands, unityHeader } from './hub-game';
import {
  NO_COMPOSITOR,
  StandInGame,
  UserFolders,
  killPrograms,
  programBinary,
  shownText,
  waitFor,
} from './program';
import { WebDriverSession } from './webdriver';
import { WineGame, WinePrefix, onDriveZ } from './wine';

const monoNotLoaded = 'Mono ещё не загружен — игра только запускается';

let wine: WinePrefix;
let folders: UserFolders;
let session: WebDriverSession | null = null;
let game: WineGame | null = null;
let xProbe: StandInGame | null = null;

/** The synthetic game of a stage, as a file the stand-in maps into its memory. */
function gameImage(stage: 'hub' | 'loading'): string {
  const file = join(wine.root, `${stage}.image`);
  const written = spawnSync(gameHostBinary, ['--image', file, stage], {
    env: { ...process.env, ASAN_OPTIONS: 'detect_leaks=0' },
    stdio: 'inherit',
  });
  if (written.status !== 0) throw new Error(`the ${stage} image was not written`);
  return onDriveZ(file);
}

async function open(): Promise<WebDriverSession> {
  const env: NodeJS.ProcessEnv = { ...folders.env, WINEPREFIX: wine.prefix };
  delete env.LOCALAPPDATA;
  session = await WebDriverSession.start({ binary: programBinary, env });
  await session.waitForBridge();
  await session.invoke('memory_set_enabled', { enabled: true });
  return session;
}

/** Every answer the game bridge and the memory commands give while the game is away or starting. */
async function expectCleanAnswers(page: WebDriverSession, when: string): Promise<void> {
  for (const command of readingCommands) {
    const answer = await page.invoke(command);
    if (command === 'memory_probe' && answer.error !== undefined)
      expect(answer, `${when}: ${command}`).toEqual({ error: monoNotLoaded });
    else expect(answer, `${when}: ${command}`).toEqual({ ok: null });
  }
  const window = await page.invoke('game_window');
  expect(window.error, `${when}: game_window`).toBeUndefined();
}

beforeAll(() => {
  wine = WinePrefix.create();
  // An earlier session of the game, and the Unity data file the reader takes the version from.
  mkdirSync(join(wine.game, 'Logs', 'Hearthstone_2024_01_01_10_00_00'), { recursive: true });
  writeFileSync(join(wine.game, 'Logs', 'Hearthstone_2024_01_01_10_00_00', 'Power.log'), '');
  mkdirSync(join(wine.game, 'Hearthstone_Data'));
  writeFileSync(join(wine.game, 'Hearthstone_Data', 'globalgamemanagers'), unityHeader('2022.3.62f1'));
}, 300000);

afterAll(() => {
  wine?.remove();
});

beforeEach(() => {
  folders = new UserFolders();
});

afterEach(async () => {
  xProbe?.close();
  xProbe = null;
  await session?.close();
  session = null;
  game?.kill();
  await game?.exited;
  game = null;
  await killPrograms();
  folders.remove();
});

describe('the program against the game under Wine', () => {
  it('finds its folder, follows its logs, places the overlays over it and reads its memory', async () => {
    const page = await open();
    // The main window amends the log settings as it opens, before the game runs (so no restart is
    // needed), and shows that the test display runs no compositing manager.
    await waitFor(async () => (await shownText(page)).includes(NO_COMPOSITOR), 'the log-settings line');
    // Not running: the folder comes from the uninstall entry in the prefix's registry.
    const earlier = join(wine.game, 'Logs', 'Hearthstone_2024_01_01_10_00_00', 'Power.log');
    expect(await page.invoke('latest_power_log')).toEqual({ ok: earlier });
    await expectCleanAnswers(page, 'before the start');

    game = new WineGame(wine);
    let polls = 0;
    while (!game.isReady) {
      await expectCleanAnswers(page, 'while the game starts');
      polls += 1;
    }
    expect(polls).toBeGreaterThan(0);
    const logSession = await game.ready();

    // Running: the folder comes from the process and is remembered.
    const powerLog = join(wine.game, 'Logs', logSession, 'Power.log');
    await waitFor(async () => (await page.invoke('latest_power_log')).ok === powerLog, 'the new session');
    // The registry's answer stays cached for a few seconds; then the running game's folder is remembered.
    const savedFolder = join(folders.root, 'config/org.vantrel.Vantrel/game-dir.txt');
    await waitFor(async () => {
      await page.invoke('latest_power_log');
      return existsSync(savedFolder) && readFileSync(savedFolder, 'utf8') === wine.game;
    }, 'the game folder to be remembered');
    const [localAppData] = await game.send('env LOCALAPPDATA');
    const logConfig = join(
      wine.native(localAppData!.replace(/^env /, '')),
      'Blizzard',
      'Hearthstone',
      'log.config',
    );
    // Amended where the game reads them.
    for (const file of [logConfig, join(wine.game, 'client.config')])
      expect(folders.programLog()).toContain(`[log-config] дополнен ${file}\n`);
    expect(await page.invoke('log_config_ensure')).toEqual({ ok: { fixed: [], errors: [NO_COMPOSITOR] } });
    expect(await page.invoke('log_config_restart_needed')).toEqual({ ok: false });

    // The window as Wine shows it on the X display. Wine leaves the keyboard focus to the window manager,
    // and there is none here: a helper window gives it as one would.
    await game.send('move 40 30');
    await game.send('focus');
    xProbe = new StandInGame(folders.env, ['--title', 'Hearthstone (probe)']);
    await xProbe.ready();
    await xProbe.send('minimize');
    await xProbe.send('activate Hearthstone');
    const [rect] = await game.send('rect');
    const [, x, y, width, height] = rect!.split(' ').map(Number);
    await waitFor(
      async () => ((await page.invoke('game_window')).ok as { x: number } | null)?.x === x,
      'the moved game window',
    );
    expect(await page.invoke('game_window')).toEqual({
      ok: { x, y, width, height, focused: true, minimized: false },
    });
    expect(await page.invoke('raise_overlays')).toEqual({ ok: null });
    const stack = await xProbe.stack();
    expect(stack).toContain('Hearthstone');
    for (const title of ['Vantrel — подсказки', 'Vantrel — рейтинги лобби', 'Vantrel — рамки'])
      expect(stack.indexOf(title), title).toBeGreaterThan(stack.indexOf('Hearthstone'));

    // Mono loaded: the memory the game holds.
    expect(await page.invoke('memory_probe')).toEqual({ error: monoNotLoaded });
    const [loaded] = await game.send(`mono ${gameImage('hub')}`);
    expect(loaded).toMatch(/^mono 0x[0-9A-F]+$/);
    const probed = (await page.invoke('memory_probe')).ok as Record<string, unknown>;
    expect(probed).toMatchObject({
      pid: game.pid,
      unity: '2022.3.62f1',
      monoBase: loaded!.replace(/^mono /, ''),
      monoSize: 0xa42000,
      domainId: 0,
      assemblies: ['mscorlib', 'Blizzard.T5.ServiceLocator', 'Assembly-CSharp'],
      hasCollectionManager: true,
      scene: { Ok: 3 },
    });
    await expectHub(page);
    await game.send('mode 4');
    await expectBattlegroundsGame(page);

    await game.send('minimize');
    expect(await page.invoke('game_window')).toEqual({
      ok: { x: 0, y: 0, width: 0, height: 0, focused: false, minimized: true },
    });

    await game.quit();
    game = null;
    await waitFor(async () => (await page.invoke('game_window')).ok === null, 'the window to go');
    await expectCleanAnswers(page, 'after the game ended');
    expect(await page.invoke('memory_probe')).toEqual({ ok: null });
    expect(await page.invoke('latest_power_log')).toEqual({ ok: powerLog });
  });

  it('tell a game still loading and a Mono build they do not know', async () => {
    const page = await open();
    game = new WineGame(wine);
    await game.ready();
    await game.send(`mono ${gameImage('loading')}`);
    expect(await page.invoke('memory_probe')).toEqual({
      error: 'в домене нет Assembly-CSharp — игра ещё грузится?',
    });
    for (const command of readingCommands.filter((name) => name !== 'memory_probe'))
      expect(await page.invoke(command), command).toEqual({ ok: null });
    await game.quit();

    wine.installMono('unknown');
    try {
      game = new WineGame(wine);
      await game.ready();
      await game.send(`mono ${gameImage('hub')}`);
      const text =
        'неизвестная сборка Mono (TimeDateStamp 0x698A5F06, SizeOfImage 0xA43000) — игра обновилась, ' +
        'таблицу смещений сверить заново';
      for (const command of readingCommands)
        expect(await page.invoke(command), command).toEqual({ error: text });
    } finally {
      wine.installMono('known');
    }
  });
});
