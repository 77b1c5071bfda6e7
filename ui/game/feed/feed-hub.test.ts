import { MessageChannel } from 'node:worker_threads';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { logLines } from '../fixtures/bg/logs';
import { FeedHub, type HubPort } from './feed-hub';
import type { FeedView } from './power-log-feed';
import { sharedFeedView, type ViewPort } from './shared-feed-view';

const POWER = '/prefix/Logs/Hearthstone_2024_05_17_20_15_33/Power.log';
const GAME = logLines('solo-opening', 'hero-choice', 'hero-pick')
  .map((line) => `${line}\n`)
  .join('');
const HERO = 'TB_BaconShop_HERO_49_SKIN_A2';

/** The log commands of one document over an in-memory log; `calls` lists what it was asked to run. */
function documentCommands(log: { text: string }, calls: string[]) {
  return async (name: string, args: Record<string, unknown>): Promise<unknown> => {
    calls.push(name);
    switch (name) {
      case 'latest_power_log':
        return POWER;
      case 'power_log_entry':
        return { offset: 0, spectator: null };
      case 'read_log': {
        const offset = args.offset as number;
        return { reset: false, offset: log.text.length, text: log.text.slice(offset) };
      }
      case 'read_loading_screen':
        return null;
    }
    throw new Error(`unknown command ${name}`);
  };
}

const channels: MessageChannel[] = [];

/** A document connected to the hub: its view and the commands it ran. */
function connect(hub: FeedHub, log: { text: string }) {
  const channel = new MessageChannel();
  channels.push(channel);
  const calls: string[] = [];
  const view: FeedView = sharedFeedView(
    channel.port2 as unknown as ViewPort,
    documentCommands(log, calls),
    (error) => `failed: ${String(error)}`,
  );
  hub.connect(channel.port1 as unknown as HubPort);
  return { view, calls, bye: () => channel.port2.postMessage({ kind: 'bye' }) };
}

afterEach(() => {
  for (const channel of channels.splice(0)) {
    channel.port1.close();
    channel.port2.close();
  }
});

describe('the shared feed hub', () => {
  it('parses the log once and hands every view the same values, a late view at once', async () => {
    const log = { text: GAME };
    const hub = new FeedHub({ fromLastGame: true }, 20);
    const first = connect(hub, log);
    const second = connect(hub, log);
    await vi.waitFor(() => expect(first.view.hero.value).toBe(HERO));
    await vi.waitFor(() => expect(second.view.state.value).toEqual(first.view.state.value));
    // the commands went to one document only
    expect(first.calls.filter((name) => name === 'power_log_entry')).toHaveLength(1);
    expect(second.calls).toEqual([]);

    const late = connect(hub, log);
    await vi.waitFor(() => expect(late.view.hero.value).toBe(HERO));

    log.text += `${logLines('game-over').join('\n')}\n`;
    await vi.waitFor(() => {
      for (const { view } of [first, second, late]) expect(view.state.value?.placement).toBe(4);
    });
  });

  it('goes on through another view when the one running the commands leaves', async () => {
    const log = { text: GAME };
    const hub = new FeedHub({}, 20);
    const first = connect(hub, log);
    const second = connect(hub, log);
    await vi.waitFor(() => expect(second.view.hero.value).toBe(HERO));
    first.bye();
    await vi.waitFor(() => expect(second.calls.length).toBeGreaterThan(0));
    log.text += `${logLines('game-over').join('\n')}\n`;
    await vi.waitFor(() => expect(second.view.state.value?.placement).toBe(4));
  });

  it('shows a failed command in every view until a cycle succeeds', async () => {
    const log = { text: GAME };
    const hub = new FeedHub({}, 20);
    const broken = { text: GAME };
    Object.defineProperty(broken, 'text', {
      get: () => {
        throw new Error('gone');
      },
    });
    const failing = connect(hub, broken);
    await vi.waitFor(() => expect(failing.view.error.value).toBe('failed: Error: gone'));
    const healthy = connect(hub, log);
    await vi.waitFor(() => expect(healthy.view.error.value).toBe('failed: Error: gone'));
    failing.bye();
    await vi.waitFor(() => expect(healthy.view.error.value).toBe(''));
    expect(healthy.view.hero.value).toBe(HERO);
  });
});
