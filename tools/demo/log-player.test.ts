import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  LogPlayer,
  datedFolderName,
  demoSpeed,
  lineTime,
  recordedGame,
  recordedGap,
  restamp,
  sceneOf,
  startLogFolder,
  truncationLine,
  type Recording,
} from './log-player';
import { LogFollower } from '../../ui/game/feed/log-follower';

let root: string;
beforeEach(() => {
  root = mkdtempSync(join(tmpdir(), 'vantrel-log-player-'));
});
afterEach(() => rmSync(root, { recursive: true, force: true }));

const power = (text: string) => ({ file: 'Power.log' as const, text, end: '\r\n' });

describe('log line times', () => {
  it.each([
    ['D 07:31:36.8422640 GameState.DebugPrintPower() - CREATE_GAME', ((7 * 60 + 31) * 60 + 36) * 1000 + 842],
    ['I 00:00:00.0000000 x', 0],
    ['D 23:59:59.9999999 x', 24 * 3600 * 1000 - 1],
    ['    tag=PLAYSTATE value=PLAYING', null],
    ['D 7:31:36.1 short hour', null],
  ])('%s', (line, time) => expect(lineTime(line)).toBe(time));

  it('count a game past midnight as going on, and a clock a little back as no wait', () => {
    expect(recordedGap(1000, 4000)).toBe(3000);
    expect(recordedGap(24 * 3600 * 1000 - 500, 700)).toBe(1200);
    expect(recordedGap(5000, 4000)).toBe(0);
  });

  it('are replaced by the clock time of writing, the rest of the line kept', () => {
    const at = new Date(2026, 11, 17, 9, 5, 7, 42);
    expect(restamp('D 07:31:36.8422640 PowerTaskList.DebugPrintPower() - x=1 ', at)).toBe(
      'D 09:05:07.0420000 PowerTaskList.DebugPrintPower() - x=1 ',
    );
    expect(restamp('no time here', at)).toBe('no time here');
  });
});

describe('the session log folder', () => {
  it('is named after the start time, and made newer than every dated folder already there', () => {
    const start = new Date(2026, 0, 2, 3, 4, 5);
    expect(datedFolderName(start)).toBe('Hearthstone_2026_01_02_03_04_05');
    const logs = join(root, 'Logs');
    expect(startLogFolder(logs, start)).toBe(join(logs, 'Hearthstone_2026_01_02_03_04_05'));
    // the stand-in game started its own session in the same second, and a later one is there too
    mkdirSync(join(logs, 'Hearthstone_2026_01_02_03_04_07'));
    mkdirSync(join(logs, 'Hearthstone_2099_1_1_00_00_00'));
    writeFileSync(join(logs, 'Hearthstone_2099_01_01_00_00_00'), 'a file is no session');
    expect(startLogFolder(logs, start)).toBe(join(logs, 'Hearthstone_2026_01_02_03_04_08'));
  });
});

describe('a recorded game', () => {
  it('is framed by the scene changes into the game and back, at its first and last times', () => {
    const file = join(root, 'Power.log');
    writeFileSync(
      file,
      'D 10:00:01.0000000 GameState.DebugPrintPower() - CREATE_GAME\r\n' +
        'D 10:20:00.5000000 GameState.DebugPrintPower() - TAG_CHANGE Entity=GameEntity tag=STATE value=COMPLETE \r\n',
    );
    const game = recordedGame('bg', file, 'BACON');
    expect(game.entries.map((entry) => [entry.file, entry.text.slice(0, 19), sceneOf(entry)])).toEqual([
      ['LoadingScreen.log', 'D 10:00:01.0000000 ', 'BACON'],
      ['LoadingScreen.log', 'D 10:00:01.0000000 ', 'GAMEPLAY'],
      ['Power.log', 'D 10:00:01.0000000 ', null],
      ['Power.log', 'D 10:20:00.5000000 ', null],
      ['LoadingScreen.log', 'D 10:20:00.5000000 ', 'BACON'],
    ]);
    expect(game.entries[1]!.text).toBe(
      'D 10:00:01.0000000 LoadingScreen.OnSceneLoaded() - prevMode=BACON currMode=GAMEPLAY',
    );
    expect(game.entries.every((entry) => entry.end === '\r\n')).toBe(true);
  });

  it('reads the real Battlegrounds log whole, its lines ending as the file ends them', () => {
    const file = join(import.meta.dirname, '../../../shared/testdata/powerlogs/battlegrounds_2022.power.log');
    const game = recordedGame('bg', file, 'BACON');
    const lines = readFileSync(file, 'latin1').split('\n');
    expect(game.entries.filter((entry) => entry.file === 'Power.log')).toHaveLength(lines.length - 1);
    expect(game.entries.at(-2)).toEqual({
      file: 'Power.log',
      text: lines.at(-2),
      end: '\n',
    });
  });
});

describe('the player', () => {
  const game: Recording = {
    name: 'game',
    entries: [
      { file: 'LoadingScreen.log', text: 'D 10:00:00.0000000 LoadingScreen.OnSceneLoaded() - x', end: '\n' },
      power('D 10:00:00.0000000 first'),
      power('    continued, no time'),
      power('D 10:00:00.0100000 10 ms later'),
      power('D 10:00:02.0100000 2 s later'),
      power('D 10:00:02.0100000 at once'),
      power('D 10:01:02.0100000 a minute later'),
    ],
  };

  async function play(speed: number, recordings = [game], minWait = 0) {
    const waits: number[] = [];
    const written: string[] = [];
    const folder = join(root, 'session');
    mkdirSync(folder, { recursive: true });
    const player = new LogPlayer(folder, {
      speed,
      minWait,
      sleep: async (ms) => void waits.push(ms),
      now: () => new Date(2026, 0, 1, 12, 0, waits.length),
      afterLine: (entry) => void written.push(`${entry.file} ${waits.length}`),
    });
    await player.play(recordings, 6000);
    return { waits, written, folder };
  }

  it('writes each line to its file, restamped, in the recorded order', async () => {
    const { folder, written } = await play(1);
    expect(readFileSync(join(folder, 'Power.log'), 'latin1')).toBe(
      'D 12:00:00.0000000 first\r\n' +
        '    continued, no time\r\n' +
        'D 12:00:01.0000000 10 ms later\r\n' +
        'D 12:00:02.0000000 2 s later\r\n' +
        'D 12:00:02.0000000 at once\r\n' +
        'D 12:00:03.0000000 a minute later\r\n',
    );
    expect(readFileSync(join(folder, 'LoadingScreen.log'), 'latin1')).toBe(
      'D 12:00:00.0000000 LoadingScreen.OnSceneLoaded() - x\n',
    );
    expect(written[0]).toBe('LoadingScreen.log 0');
    expect(readdirSync(folder).sort()).toEqual(['LoadingScreen.log', 'Power.log']);
  });

  it.each([
    [1, [10, 2000, 60000]],
    [10, [1, 200, 6000]],
  ])('waits the recorded gaps divided by the speed (%d times)', async (speed, waits) => {
    expect((await play(speed)).waits).toEqual(waits);
  });

  it('gathers short waits until they are worth a timer, keeping the whole pace', async () => {
    // 0.1 ms and 20 ms are owed and waited with the next 600 ms
    expect((await play(100, [game], 25)).waits).toEqual([620.1]);
    expect((await play(100, [game], 10)).waits).toEqual([20.1, 600]);
  });

  it('writes at once at the highest speed, and pauses between games otherwise', async () => {
    expect((await play(Infinity, [game, game])).waits).toEqual([]);
    expect((await play(1000, [game, game], 25)).waits).toEqual([62.01, 6, 62.01]);
  });

  it('stops before the next line when asked', async () => {
    const folder = join(root, 'stopped');
    mkdirSync(folder);
    const player = new LogPlayer(folder, {
      speed: Infinity,
      afterLine: (_entry, index) => {
        if (index === 2) player.stop();
      },
    });
    await player.play([game]);
    expect(readFileSync(join(folder, 'Power.log'), 'latin1').split('\r\n')).toHaveLength(3);
  });

  it.each([
    [undefined, 1],
    ['', 1],
    ['12.5', 12.5],
    ['max', Infinity],
  ])('takes DEMO_SPEED=%s as %d', (value, speed) => expect(demoSpeed(value, 1)).toBe(speed));

  it.each(['0', '-2', 'fast', 'Infinity'])('refuses DEMO_SPEED=%s', (value) =>
    expect(() => demoSpeed(value, 1)).toThrow(`DEMO_SPEED must be a number above 0 or "max", not "${value}"`),
  );
});

describe('the cut log', () => {
  it("writes a stamped line the program's feed takes as the game cutting its log", async () => {
    const line = truncationLine(new Date(2026, 0, 2, 10, 11, 12, 345));
    expect(lineTime(line)).toBe(((10 * 60 + 11) * 60 + 12) * 1000 + 345);
    const text = `D 10:00:00.0000000 GameState.DebugPrintPower() - CREATE_GAME\r\n${line}\r\n`;
    const follower = new LogFollower(
      {
        latestPowerLog: async () => '/Logs/Hearthstone_2026_01_02_10_00_00/Power.log',
        powerLogEntry: async () => ({ offset: 0, spectator: null }),
        readLog: async (_path, offset) => ({ reset: false, offset: text.length, text: text.slice(offset) }),
        readLoadingScreen: async () => null,
      },
      {},
    );
    await follower.cycle();
    expect(follower.values().logCapped).toBe(true);
  });
});
