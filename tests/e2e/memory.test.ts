// The memory commands through the real command channel, against a process named like the game that
// holds a synthetic game in its memory (built from tests/cpp/memory).
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { WebDriverSession } from './webdriver';
import { UserFolders, killPrograms, programBinary, repoRoot, waitFor } from './program';

const hostBinary = resolve(
  process.env.VANTREL_MEMORY_GAME_HOST ??
    join(repoRoot, 'build/test/tests/cpp/memory/vantrel_memory_game_host'),
);

const readingCommands = [
  'memory_game_covers',
  'memory_leaderboard_hover',
  'memory_lobby',
  'memory_decks',
  'memory_collection',
  'memory_ranks',
  'memory_rating',
  'memory_account',
  'memory_probe',
];

type Stage = 'starting' | 'loading' | 'hub' | 'unknown-build';

/** The running game: a process whose command line names Hearthstone.exe in its game folder. */
class GameProcess {
  readonly folder = mkdtempSync(join(tmpdir(), 'vantrel-e2e-game-'));
  private readonly child: ChildProcess;
  private output = '';
  private answered = 0;
  private readonly exited: Promise<void>;

  constructor(stage: Stage, unityHeader?: Buffer) {
    if (unityHeader) {
      mkdirSync(join(this.folder, 'Hearthstone_Data'));
      writeFileSync(join(this.folder, 'Hearthstone_Data', 'globalgamemanagers'), unityHeader);
    }
    this.child = spawn(hostBinary, [this.folder, stage], {
      argv0: join(this.folder, 'Hearthstone.exe'),
      stdio: ['pipe', 'pipe', 'inherit'],
      env: { ...process.env, ASAN_OPTIONS: 'detect_leaks=0' },
    });
    this.child.stdout!.on('data', (chunk: Buffer) => (this.output += chunk.toString()));
    this.exited = new Promise((done) => this.child.on('exit', () => done()));
  }

  get pid(): number {
    return this.child.pid!;
  }

  async ready(): Promise<this> {
    await waitFor(() => this.output.includes('ready\n'), 'the game to hold its memory');
    return this;
  }

  async send(command: string): Promise<void> {
    const before = this.answered;
    this.child.stdin!.write(`${command}\n`);
    await waitFor(() => (this.output.match(/^ok$/gm)?.length ?? 0) > before, `"${command}"`);
    this.answered += 1;
  }

  async stop(): Promise<void> {
    this.child.kill('SIGKILL');
    await this.exited;
    rmSync(this.folder, { recursive: true, force: true });
  }
}

/** The first 64 bytes of a Unity data file of this version. */
function unityHeader(version: string): Buffer {
  const header = Buffer.alloc(64);
  header.writeUInt32BE(0x16, 8);
  header.write(version, 48, 'latin1');
  return header;
}

let folders: UserFolders;
let session: WebDriverSession | null = null;
let game: GameProcess | null = null;

async function open(): Promise<WebDriverSession> {
  session = await WebDriverSession.start({ binary: programBinary, env: folders.env });
  await session.waitForBridge();
  return session;
}

async function startGame(stage: Stage, header?: Buffer): Promise<GameProcess> {
  await game?.stop();
  game = await new GameProcess(stage, header).ready();
  return game;
}

function memoryLogLines(): string[] {
  return folders
    .programLog()
    .split('\n')
    .filter((line) => line.includes(' [memory] '))
    .map((line) => line.slice(line.indexOf(' [memory] ') + 10));
}

beforeEach(() => {
  folders = new UserFolders();
});

afterEach(async () => {
  await session?.close();
  session = null;
  await game?.stop();
  game = null;
  await killPrograms();
  folders.remove();
});

describe('the memory commands', () => {
  it('refuse while switched off and answer null while the game is not there or still loading', async () => {
    const page = await open();
    for (const command of readingCommands)
      expect(await page.invoke(command), command).toEqual({
        error: 'чтение данных игры выключено в настройках',
      });
    expect(await page.invoke('memory_set_enabled', { enabled: true })).toEqual({ ok: null });

    for (const command of readingCommands) expect(await page.invoke(command), command).toEqual({ ok: null });

    const stages: [Stage, string][] = [
      ['starting', 'Mono ещё не загружен — игра только запускается'],
      ['loading', 'в домене нет Assembly-CSharp — игра ещё грузится?'],
    ];
    for (const [stage, probeError] of stages) {
      await startGame(stage);
      for (const command of readingCommands) {
        const expected = command === 'memory_probe' ? { error: probeError } : { ok: null };
        expect(await page.invoke(command), `${stage}: ${command}`).toEqual(expected);
      }
    }
    expect(memoryLogLines()).toEqual([
      'Mono ещё не загружен — игра только запускается',
      'в домене нет Assembly-CSharp — игра ещё грузится?',
    ]);
  });

  it('read a game at the hub and in a Battlegrounds game, and reconnect the cover reader after a restart', async () => {
    const page = await open();
    await page.invoke('memory_set_enabled', { enabled: true });
    const running = await startGame('hub', unityHeader('2022.3.62f1'));

    const probe = (await page.invoke('memory_probe')).ok as Record<string, unknown>;
    expect(probe).toMatchObject({
      pid: running.pid,
      unity: '2022.3.62f1',
      monoBase: '0x6FFA3C000000',
      domainId: 0,
      assemblies: ['mscorlib', 'Blizzard.T5.ServiceLocator', 'Assembly-CSharp'],
      hasCollectionManager: true,
      scene: { Ok: 3 },
    });
    expect(probe.sample).toHaveLength(10);
    expect(typeof probe.elapsedMs).toBe('number');

    expect(await page.invoke('memory_rating')).toEqual({ ok: { scene: 3, solo: 6543, duo: 4321 } });
    expect(await page.invoke('memory_account')).toEqual({
      ok: {
        bnetHi: '144115188075855873',
        bnetLo: '123456789',
        gameHi: '144115189539799042',
        gameLo: '18446744073709551615',
        battletag: 'Вантрел#2468',
      },
    });
    expect(await page.invoke('memory_ranks')).toEqual({
      ok: [
        { format: 2, league: 5, starLevel: 51, stars: 3, legendRank: 0 },
        { format: 1, league: 1, starLevel: 10, stars: 2, legendRank: 0 },
        { format: 4, league: 6, starLevel: 51, stars: 0, legendRank: 1234 },
      ],
    });
    expect(await page.invoke('memory_collection')).toEqual({
      ok: [
        { cardId: 'BT_100', normal: 0, golden: 1, diamond: 0, signature: 0 },
        { cardId: 'CORE_CS2_029', normal: 2, golden: 1, diamond: 0, signature: 0 },
        { cardId: 'RLK_500', normal: 0, golden: 0, diamond: 1, signature: 0 },
        { cardId: 'TOY_100', normal: 0, golden: 0, diamond: 0, signature: 1 },
      ],
    });
    const decks = (await page.invoke('memory_decks')).ok as { id: number; name: string; cards: unknown[] }[];
    expect(decks.map((deck) => deck.name)).toEqual(['Охотник', 'Ледяной маг']);
    expect(decks[0]).toEqual({
      id: 12,
      name: 'Охотник',
      hero: 'HERO_05',
      format: 1,
      contentsLoaded: true,
      cards: [{ cardId: 'EX1_001', count: 1 }],
    });
    expect(decks[1]!.id).toBeGreaterThan(2 ** 53 - 1);
    expect(await page.invoke('memory_lobby')).toEqual({ ok: null });
    expect(await page.invoke('memory_leaderboard_hover')).toEqual({ ok: 'TB_BaconShop_HERO_56' });
    expect(await page.invoke('memory_game_covers')).toEqual({
      ok: { guide: false, gameMenu: true, options: false },
    });

    await running.send('mode 4');
    expect(await page.invoke('memory_rating')).toEqual({ ok: { scene: 4, solo: null, duo: null } });
    expect(await page.invoke('memory_decks')).toEqual({ ok: null });
    expect(await page.invoke('memory_lobby')).toEqual({
      ok: {
        players: [
          { name: 'Первый', gameHi: '144115188075855873', gameLo: '42', hero: 'TB_BaconShop_HERO_56' },
          { name: 'Второй', gameHi: null, gameLo: null, hero: null },
        ],
        races: [17, 14, 20],
      },
    });
    expect(memoryLogLines()).toEqual([]);

    // The game restarts: the kept cover connection fails once, is logged once and replaced.
    const restarted = await startGame('hub');
    expect(await page.invoke('memory_game_covers')).toEqual({
      ok: { guide: false, gameMenu: true, options: false },
    });
    expect(await page.invoke('memory_game_covers')).toEqual({
      ok: { guide: false, gameMenu: true, options: false },
    });
    const lines = memoryLogLines();
    expect(lines).toHaveLength(1);
    expect(lines[0]).toMatch(
      /^окна игры поверх стола: не прочитать 8 байт по 0x[0-9A-F]+ — подключаюсь к игре заново$/,
    );
    expect(((await page.invoke('memory_probe')).ok as { pid: number; unity: unknown }).pid).toBe(
      restarted.pid,
    );
  });

  it('fail every read on a Mono build they do not know, logging it once', async () => {
    const page = await open();
    await page.invoke('memory_set_enabled', { enabled: true });
    await startGame('unknown-build');
    const text =
      'неизвестная сборка Mono (TimeDateStamp 0x698A5F06, SizeOfImage 0xA43000) — игра обновилась, таблицу ' +
      'смещений сверить заново';
    for (const command of readingCommands)
      expect(await page.invoke(command), command).toEqual({ error: text });
    expect(memoryLogLines()).toEqual([text]);
  });

  it('keep the documented key order of their results', async () => {
    const page = await open();
    await page.invoke('memory_set_enabled', { enabled: true });
    await startGame('hub');
    // Keys as the document sees them (WebDriver's own answer does not keep key order).
    const keysOf = (command: string) =>
      page.executeAsync<string[]>(
        `const [command, done] = arguments;
         window.__vantrel.invoke(command).then((value) => done(Object.keys(value)), (e) => done([e.message]));`,
        [command],
      );
    expect(await keysOf('memory_rating')).toEqual(['scene', 'solo', 'duo']);
    expect(await keysOf('memory_game_covers')).toEqual(['guide', 'gameMenu', 'options']);
  });
});
