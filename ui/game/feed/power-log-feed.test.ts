import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installBridgeDouble, type BridgeDouble } from '../../bridge/double';
import type { FinishedBgGame } from '../bg/bg-types';
import { logLines } from '../fixtures/bg/logs';
import { DECK_GAME } from '../fixtures/deck/deck-game';
import { script } from '../fixtures/log-lines';
import { bridgeLogSource } from './log-source';
import { CYCLE_PAUSE_MS, PowerLogFeed } from './power-log-feed';
import { READ_MAX, type FeedOptions } from './log-follower';

const FOLDER = '/prefix/Logs/Hearthstone_2024_05_17_20_15_33';
const POWER = `${FOLDER}/Power.log`;
const LOADING = `${FOLDER}/LoadingScreen.log`;

/**
 * The back end's log commands over files held in memory: each read answers at most `chunk` bytes (to
 * cut lines and CRLF pairs), and a file shorter than the offset asked for is read anew from its start.
 */
class FakeLogs {
  readonly files = new Map<string, string>();
  latest: string | null = POWER;
  entry = { offset: 0, spectator: null as string | null };
  chunk = 1000;
  readonly bridge: BridgeDouble;

  constructor() {
    this.bridge = installBridgeDouble('overlay', {
      latest_power_log: () => this.latest,
      power_log_entry: () => this.entry,
      read_log: (args) => this.read(args.path as string, args.offset as number, args.max as number),
      read_loading_screen: (args) => {
        const path = `${(args.powerLog as string).replace(/\/Power\.log$/, '')}/LoadingScreen.log`;
        return this.files.has(path) ? this.read(path, args.offset as number, args.max as number) : null;
      },
    });
  }

  private read(path: string, offset: number, max: number) {
    const text = this.files.get(path);
    if (text === undefined) throw new Error(`Не прочитать ${path}`);
    const reset = offset > text.length;
    const from = reset ? 0 : offset;
    const to = Math.min(text.length, from + Math.min(max, this.chunk));
    return { reset, offset: to, text: text.slice(from, to) };
  }

  append(path: string, text: string): void {
    this.files.set(path, (this.files.get(path) ?? '') + text);
  }

  commands(): string[] {
    return this.bridge.sent.flatMap((m) => (m.kind === 'invoke' ? [m.name] : []));
  }
}

const crlf = (lines: string[]) => lines.map((line) => `${line}\r\n`).join('');
const GAME_START = crlf(logLines('solo-opening', 'hero-choice', 'hero-pick'));
const SCENE_GAMEPLAY = 'D 10:00:00.0 LoadingScreen.OnSceneLoaded() - prevMode=HUB currMode=GAMEPLAY\n';
const SCENE_HUB = 'D 10:30:00.0 LoadingScreen.OnSceneLoaded() - prevMode=GAMEPLAY currMode=HUB\n';

let logs: FakeLogs;
let feeds: PowerLogFeed[] = [];
let finished: [FinishedBgGame, string][] = [];

function startFeed(options: FeedOptions = {}): PowerLogFeed {
  const feed = new PowerLogFeed(bridgeLogSource, (error) => `failed: ${String(error)}`, {
    onGameOver: (game, path) => finished.push([game, path]),
    ...options,
  });
  feeds.push(feed);
  return feed;
}

/** Lets the cycle under way and `cycles` more run. */
async function cycles(count = 1): Promise<void> {
  await vi.advanceTimersByTimeAsync(0);
  for (let i = 0; i < count; i++) await vi.advanceTimersByTimeAsync(CYCLE_PAUSE_MS);
}

beforeEach(() => {
  vi.useFakeTimers();
  logs = new FakeLogs();
  finished = [];
});

afterEach(async () => {
  for (const feed of feeds) void feed.stop();
  feeds = [];
  vi.useRealTimers();
});

describe('the Power log feed', () => {
  it('publishes nothing and reads nothing without a log', async () => {
    logs.latest = null;
    const feed = startFeed({ deck: true });
    await cycles(2);
    expect([feed.state.value, feed.deck.value, feed.logPath.value, feed.error.value]).toEqual([
      null,
      null,
      null,
      '',
    ]);
    expect(new Set(logs.commands())).toEqual(new Set(['latest_power_log']));
  });

  it('follows a log written in pieces that cut lines and CRLF pairs, and a game to its end', async () => {
    logs.chunk = 7;
    logs.files.set(POWER, '');
    const feed = startFeed();
    await cycles();
    expect(feed.logPath.value).toBe(POWER);
    expect(feed.inMatch.value).toBe(false);

    logs.append(POWER, GAME_START);
    await cycles();
    expect(feed.state.value).toMatchObject({
      active: true,
      phase: 'recruit',
      hero: 'TB_BaconShop_HERO_49_SKIN_A2',
    });
    expect([feed.inMatch.value, feed.hero.value]).toEqual([true, 'TB_BaconShop_HERO_49_SKIN_A2']);

    logs.append(POWER, crlf(logLines('game-over')));
    await cycles();
    expect(finished.map(([game, path]) => [game.hero, game.placement, game.abandoned, path])).toEqual([
      ['TB_BaconShop_HERO_49_SKIN_A2', 4, false, POWER],
    ]);
    expect(feed.inMatch.value).toBe(false);
  });

  it('starts a fresh tracker when the log is written anew', async () => {
    logs.files.set(POWER, GAME_START);
    const feed = startFeed();
    await cycles();
    expect(feed.inMatch.value).toBe(true);
    // a tracker that went on would still know the players and the hero
    logs.files.set(POWER, crlf(logLines('hero-pick')));
    await cycles();
    expect(feed.state.value).toMatchObject({ active: false, hero: null });
  });

  it('drops the old log for a new log folder, and an overlay starts at its last game, watched', async () => {
    logs.files.set(POWER, `${GAME_START}D 10:10:00.0 Truncating log, which has reached the size limit\r\n`);
    const feed = startFeed({ fromLastGame: true });
    await cycles();
    expect([feed.inMatch.value, feed.logCapped.value]).toEqual([true, true]);

    const next = '/prefix/Logs/Hearthstone_2024_05_18_09_00_00/Power.log';
    const spectator = 'D 09:00:01.0 Begin Spectating';
    const earlier = 'D 09:00:00.0 GameState.DebugPrintPower() - CREATE_GAME\r\n';
    logs.files.set(next, earlier + GAME_START);
    logs.latest = next;
    logs.entry = { offset: earlier.length, spectator };
    await cycles();
    expect(feed.logPath.value).toBe(next);
    expect(feed.logCapped.value).toBe(false);
    expect(feed.state.value).toMatchObject({ active: true, spectating: true });
    expect(feed.inMatch.value).toBe(false);
    const reads = logs.bridge.sent.filter((m) => m.kind === 'invoke' && m.name === 'read_log');
    expect(reads.map((m) => m.kind === 'invoke' && m.args).find((a) => a && a.path === next)).toEqual({
      path: next,
      offset: earlier.length,
      max: READ_MAX,
    });
  });

  it('records a game left for the menu as abandoned and shows it inactive at once', async () => {
    logs.files.set(POWER, GAME_START);
    logs.files.set(LOADING, SCENE_GAMEPLAY);
    const feed = startFeed();
    await cycles();
    expect(feed.inMatch.value).toBe(true);

    logs.append(LOADING, SCENE_HUB.slice(0, 20));
    await cycles();
    expect(feed.inMatch.value).toBe(true);
    logs.append(LOADING, SCENE_HUB.slice(20));
    await cycles();
    expect(feed.state.value?.active).toBe(false);
    expect(finished.map(([game]) => [game.hero, game.abandoned])).toEqual([
      ['TB_BaconShop_HERO_49_SKIN_A2', true],
    ]);
  });

  it('publishes the deck-game view when asked, until the game shows a menu', async () => {
    logs.files.set(POWER, crlf(script(DECK_GAME)));
    logs.files.set(LOADING, SCENE_GAMEPLAY);
    const plain = startFeed();
    const feed = startFeed({ deck: true });
    await cycles();
    expect(plain.deck.value).toBeNull();
    expect([feed.inDeckMatch.value, feed.deck.value?.gameType, feed.state.value?.active]).toEqual([
      true,
      'GT_RANKED',
      false,
    ]);
    logs.append(LOADING, SCENE_HUB);
    await cycles();
    expect(feed.deck.value).toBeNull();
  });

  it('shows a failed cycle, keeps its values and goes on from where it was', async () => {
    logs.files.set(POWER, GAME_START);
    const feed = startFeed();
    await cycles();
    const shown = feed.state.value;
    logs.bridge.handle('read_log', () => {
      throw new Error('gone');
    });
    await cycles();
    expect(feed.error.value).toContain('failed: CommandError: gone');
    expect(feed.state.value).toBe(shown);
    logs.bridge.handle('read_log', (args) => ({ reset: false, offset: args.offset, text: '' }));
    await cycles();
    expect(feed.error.value).toBe('');
  });

  it('waits 500 ms after a cycle ends before the next, and never runs two at once', async () => {
    let release: (() => void) | null = null;
    logs.bridge.handle('latest_power_log', () => new Promise((done) => (release = () => done(null))));
    startFeed();
    await vi.advanceTimersByTimeAsync(5 * CYCLE_PAUSE_MS);
    expect(logs.commands()).toEqual(['latest_power_log']);
    release!();
    await vi.advanceTimersByTimeAsync(CYCLE_PAUSE_MS - 1);
    expect(logs.commands()).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(logs.commands()).toHaveLength(2);
  });
});
