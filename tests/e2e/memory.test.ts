// The memory commands through the real command channel, against a process named like the game that
// holds a synthetic game in its memory (built from tests/cpp/memory).
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { expectBattlegroundsGame, expectHub, gameHostBinary, readingCommands, unityHeader } from './hub-game';
import { WebDriverSession } from './webdriver';
import { UserFolders, killPrograms, programBinary, waitFor } from './program';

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
    this.child = spawn(gameHostBinary, [this.folder, stage], {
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

/** The main window and the nine overlay windows. */
const DOCUMENTS = 10;

async function everyDocumentToldTheBackEnd(page: WebDriverSession): Promise<void> {
  const told = new Set<string>();
  await waitFor(async () => {
    for (const handle of await page.windowHandles()) {
      if (told.has(handle)) continue;
      await page.switchToWindow(handle);
      const answered = await page.execute<boolean>(
        'return typeof window.__vantrelData === "object" && window.__vantrelData.memory.answered();',
      );
      if (answered) told.add(handle);
    }
    return told.size === DOCUMENTS;
  }, 'every document to set the memory switch');
  for (const handle of told) {
    await page.switchToWindow(handle);
    if ((await page.execute<string>('return window.__vantrel.windowLabel();')) === 'main') return;
  }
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
    // Each document switches reading on as it starts; once all have, switch it off for this check.
    await everyDocumentToldTheBackEnd(page);
    expect(await page.invoke('memory_set_enabled', { enabled: false })).toEqual({ ok: null });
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

    await expectHub(page);

    await running.send('mode 4');
    await expectBattlegroundsGame(page);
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
