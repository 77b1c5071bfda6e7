// The real logs of the shared test data read through the feed, in chunks that cut lines and CRLF pairs,
// give what the tracker gives when it is handed the lines one by one.
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import type { FinishedBgGame } from '../bg/bg-types';
import type { FinishedDeckGame } from '../deck/deck-finished';
import { MatchTracker } from '../match-tracker';
import { LogFollower } from './log-follower';
import type { LogSource } from './log-source';

const TESTDATA = join(dirname(fileURLToPath(import.meta.url)), '../../../../shared/testdata');
const LOGS = ['powerlogs', 'bg-corpus'].flatMap((folder) =>
  readdirSync(join(TESTDATA, folder)).map((file) => join(folder, file)),
);
/** An odd size, so chunks end inside lines and between "\r" and "\n". */
const CHUNK = 65521;

/** A log whose text a test may add to. */
function chunked(path: string, file: { text: string }): LogSource {
  return {
    latestPowerLog: async () => path,
    powerLogEntry: async () => ({ offset: 0, spectator: null }),
    readLog: async (_path, offset) => ({
      reset: false,
      offset: Math.min(file.text.length, offset + CHUNK),
      text: file.text.slice(offset, offset + CHUNK),
    }),
    readLoadingScreen: async () => null,
  };
}

describe('real logs through the feed', () => {
  it.each(LOGS)('%s', async (name) => {
    const file = { text: readFileSync(join(TESTDATA, name), 'utf8') };
    const lines = file.text.split('\n').map((line) => (line.endsWith('\r') ? line.slice(0, -1) : line));
    // several logs end inside their last line, which the feed keeps until its line break comes
    const unfinished = lines.pop()!;
    const alone = new MatchTracker();
    for (const line of lines) alone.feed(line);

    const bg: FinishedBgGame[] = [];
    const deck: FinishedDeckGame[] = [];
    const follower = new LogFollower(chunked(name, file), {
      deck: true,
      onGameOver: (game) => bg.push(game),
      onDeckGameOver: (game) => deck.push(game),
    });
    const same = () => {
      const values = follower.values();
      expect(bg.splice(0)).toEqual(alone.bg.takeFinished());
      expect(deck.splice(0)).toEqual(alone.deck.takeFinishedDeckGames());
      expect(values.state).toEqual(alone.bg.state());
      expect(values.deck).toEqual(alone.model.deckGame ? alone.deck.deckState() : null);
    };
    expect(await follower.cycle()).toBe(true);
    same();

    file.text += '\r\n';
    alone.feed(unfinished);
    await follower.cycle();
    same();
  });
});
