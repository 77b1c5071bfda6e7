// The game bridge through the real command channel: a Wine prefix with the game installed, its logs and
// its log settings, and a process that stands for the running game.
import type { ChildProcess } from 'node:child_process';
import { copyFileSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { WebDriverSession } from './webdriver';
import {
  NO_COMPOSITOR,
  NO_COMPOSITOR_LOGGED,
  UserFolders,
  killPrograms,
  occurrences,
  programBinary,
  repoRoot,
  shownText,
  waitFor,
} from './program';
import { LaidOutPrefix } from './laid-out-prefix';

const realLog = join(repoRoot, '../shared/testdata/powerlogs/93227_mercenaries_solo_pvp.power.log');

let folders: UserFolders;
let wine: LaidOutPrefix;
let session: WebDriverSession | null = null;
let game: ChildProcess | null = null;

async function open(): Promise<WebDriverSession> {
  session = await WebDriverSession.start({ binary: programBinary, env: wine.env(folders.env) });
  await session.waitForBridge();
  return session;
}

beforeEach(() => {
  folders = new UserFolders();
  wine = new LaidOutPrefix();
});

afterEach(async () => {
  await session?.close();
  session = null;
  game?.kill('SIGKILL');
  game = null;
  await killPrograms();
  wine.remove();
  folders.remove();
});

describe('the game log commands', () => {
  it('follow the newest game through its logs', async () => {
    wine.logFolder('Hearthstone_2024_05_16_10_00_00', { 'Power.log': '' });
    const newest = wine.logFolder('Hearthstone_2024_05_17_20_15_33', {
      'Decks.log':
        'I 20:16:00.0000000 Finding Game With Deck:\nI 20:16:00.0000000 ### Охотник\n' +
        'I 20:16:00.0000000 # Deck ID: 7\nI 20:16:00.0000000 AAECAR8G\n',
    });
    copyFileSync(realLog, join(newest, 'Power.log'));
    const powerLog = join(newest, 'Power.log');
    const whole = readFileSync(realLog, 'latin1');
    const page = await open();

    expect(await page.invoke('latest_power_log')).toEqual({ ok: powerLog });
    expect(await page.invoke('power_log_entry', { path: powerLog })).toEqual({
      ok: { offset: 889, spectator: null },
    });
    const end = whole.lastIndexOf('\n', 889 + 1000 - 1) + 1;
    const chunk = (await page.invoke('read_log', { path: powerLog, offset: 889, max: 1000 })).ok as {
      text: string;
      offset: number;
      reset: boolean;
    };
    expect(chunk.offset).toBe(end);
    expect(chunk.reset).toBe(false);
    expect(chunk.text).toBe(whole.slice(889, end));
    expect(chunk.text.startsWith('D 13:25:23.3814332 GameState.DebugPrintPower() - CREATE_GAME\r\n')).toBe(
      true,
    );

    expect(await page.invoke('read_loading_screen', { powerLog, offset: 0, max: 100 })).toEqual({ ok: null });
    writeFileSync(join(newest, 'LoadingScreen.log'), 'D 20:15:40 currMode=BACON\nD 20:15');
    expect(await page.invoke('read_loading_screen', { powerLog, offset: 999, max: 100 })).toEqual({
      ok: { text: 'D 20:15:40 currMode=BACON\n', offset: 26, reset: true },
    });
    expect(await page.invoke('deck_picks', { powerLog })).toEqual({
      ok: [{ time: '20:16:00', name: 'Охотник', code: 'AAECAR8G' }],
    });
    expect(await page.invoke('selected_deck', { powerLog })).toEqual({
      ok: { name: 'Охотник', code: 'AAECAR8G' },
    });

    const feedback = (await page.invoke('feedback_logs', { powerLog })).ok as {
      name: string;
      text: string;
    }[];
    expect(feedback.map((log) => log.name)).toEqual([
      'vantrel.log',
      'Power.log',
      'LoadingScreen.log',
      'Decks.log',
    ]);
    expect(feedback[0]?.text).toContain('[start] Vantrel');

    const outside = join(wine.root, 'Power.log');
    writeFileSync(outside, 'not the game\n');
    expect(await page.invoke('read_log', { path: outside, offset: 0, max: 10 })).toEqual({
      error: `Не прочитать ${outside}: это не лог игры`,
    });
    const climbing = join(newest, '../../../../../../Power.log');
    expect(await page.invoke('deck_picks', { powerLog: climbing })).toEqual({
      error: `Не прочитать ${climbing}: это не лог игры`,
    });
    expect(await page.invoke('read_log', { path: powerLog, offset: -5, max: 10 })).toEqual({
      error: 'Неверные аргументы команды read_log: ключ offset: нужно целое число от 0 до 2^64-1',
    });
  });
});

describe('the log settings guard', () => {
  it('amends the settings, asks for a restart of the running game and repairs log.config when it changes', async () => {
    game = wine.startGame();
    await waitFor(
      () => readFileSync(`/proc/${game!.pid}/cmdline`, 'latin1').includes('Hearthstone.exe'),
      'the game',
    );
    const page = await open();
    await page.execute(`window.__events = [];
      window.__vantrel.listen('log-config-fixed', (payload) => window.__events.push(payload));
      return null;`);

    // The main window checks the settings as it opens and shows what is wrong: the test display (Xvfb)
    // runs no compositing manager.
    await waitFor(async () => (await shownText(page)).includes(NO_COMPOSITOR), 'the log-settings line');
    for (const file of [wine.logConfig, join(wine.game, 'client.config')])
      expect(folders.programLog()).toContain(`[log-config] дополнен ${file}\n`);
    expect(await page.invoke('log_config_restart_needed')).toEqual({ ok: true });
    expect(readFileSync(join(wine.game, 'client.config'), 'utf8')).toBe('[Log]\nFileSizeLimit.Int=-1\n');
    expect(await page.invoke('log_config_ensure')).toEqual({ ok: { fixed: [], errors: [NO_COMPOSITOR] } });
    expect(occurrences(folders.programLog(), NO_COMPOSITOR_LOGGED)).toBe(1);

    const right = readFileSync(wine.logConfig, 'utf8');
    writeFileSync(wine.logConfig, right.replace('[Decks]\nLogLevel=1', '[Decks]\nLogLevel=0'));
    await waitFor(
      () => page.execute<boolean>('return window.__events.length > 0;'),
      'the log-config-fixed event',
    );
    await waitFor(() => readFileSync(wine.logConfig, 'utf8') === right, 'the repaired log.config');
    // The write may be seen half done (emptied) and whole: one repair or two, each announced.
    const events = await page.execute<string[]>('return window.__events;');
    expect(events.length).toBeGreaterThan(0);
    expect(new Set(events)).toEqual(new Set([wine.logConfig]));
    expect(folders.programLog()).toContain(`[log-config] log-config-fixed: ${wine.logConfig}\n`);

    game.kill('SIGKILL');
    await waitFor(
      async () => (await page.invoke('log_config_restart_needed')).ok === false,
      'the game to end',
    );
  });
});
