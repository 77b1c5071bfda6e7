// The game history in the demo: the main window records the recorded Battlegrounds game with the ratings
// the stand-in game publishes, the history window lists it once the next game begins, and both the
// record and the list are there again after the program restarts and reads the same log anew.
import { describe, expect, it } from 'vitest';
import type { Recording } from '../../tools/demo/log-player';
import { RATING_AFTER_DEMO, demoGames } from '../../tools/demo/stage';
import { useDemoStage } from './demo-stage';
import { documentsByLabel, waitFor } from './program';
import type { WebDriverSession } from './webdriver';

const demo = useDemoStage({ name: 'history' });

const HERO_CHOICE = /GameState.* tag=STEP value=BEGIN_MULLIGAN/;

interface StoredGame {
  endedAt: string;
  hero: string;
  placement: number;
  duo: boolean;
  ratingBefore: number | null;
  ratingAfter: number | null;
}
interface Stored {
  games: StoredGame[];
  rating: { solo: number | null; duo: number | null };
}

interface Listed {
  places: string[];
  changes: string[];
  start: string;
  now: string;
}

async function storedHistory(page: WebDriverSession): Promise<Stored | null> {
  const answer = await page.invoke('store_read', { name: 'vantrel.bg.history' });
  if (answer.error !== undefined) throw new Error(`store_read: ${answer.error}`);
  return typeof answer.ok === 'string' ? (JSON.parse(answer.ok) as Stored) : null;
}

/** What the history window lists, once it shows a game. */
async function listed(page: WebDriverSession): Promise<Listed | null> {
  const history = (await documentsByLabel(page, ['history'], '__vantrelOverlay')).get('history')!;
  await page.switchToWindow(history);
  return waitFor(async () => {
    await demo.focusGame();
    return page.execute<Listed | null>(
      `const texts = (selector) => [...document.querySelectorAll(selector)].map((node) => node.textContent.trim());
       const places = texts('[data-test="history-place"]');
       if (places.length === 0) return null;
       return {
         places,
         changes: texts('[data-test="history-change"]'),
         start: texts('[data-test="rating-start"]')[0],
         now: texts('[data-test="rating-now"]')[0],
       };`,
    );
  }, 'the history window to list a game');
}

const digits = (text: string) => text.replace(/\D/g, '');

/** The first value `check` gives that is not null. */
async function found<T>(check: () => Promise<T | null>, what: string, timeoutMs: number): Promise<T> {
  return (await waitFor(check, what, timeoutMs))!;
}

describe('the game history in the demo', () => {
  it('records the game with its ratings, lists it in the next game and keeps it over a restart', async () => {
    // Hands the keyboard focus to the game, as a window manager would (this display has none).
    await demo.startFocusHelper('Vantrel history focus');
    let page = await demo.startProgram();
    // Outside a match the main window reads the rating of the demo scene once.
    await waitFor(
      async () => (await storedHistory(page))?.rating.solo === 6543,
      'the rating before the game',
    );

    const [bg] = demoGames();
    await demo.stage.play([bg!]);
    const recorded = await found(
      async () => {
        const history = await storedHistory(page);
        return history?.games[0]?.ratingAfter != null ? history : null;
      },
      'the game recorded with its rating after',
      60000,
    );
    expect(recorded.games).toMatchObject([
      {
        hero: 'TB_BaconShop_HERO_49',
        placement: 4,
        duo: false,
        ratingBefore: 6543,
        ratingAfter: RATING_AFTER_DEMO.solo,
      },
    ]);
    expect(recorded.rating).toEqual(RATING_AFTER_DEMO);

    // The next game begins and stays at its hero choice.
    let release = () => {};
    const released = new Promise<void>((done) => (release = done));
    demo.pauseAt = async (entry) => {
      if (HERO_CHOICE.test(entry.text)) await released;
    };
    const next: Recording = { name: 'next-battlegrounds', entries: demoGames()[0]!.entries };
    const playing = demo.stage.play([next]);
    const change = `+${RATING_AFTER_DEMO.solo - 6543}`;
    const shown = (await listed(page))!;
    expect(shown.places).toEqual(['4']);
    expect(shown.changes).toEqual([change]);
    expect(digits(shown.start)).toBe('6543');
    expect(digits(shown.now)).toBe(String(RATING_AFTER_DEMO.solo));

    // The program starts again; its feed reads the whole log again, which adds nothing.
    await demo.stopProgram();
    page = await demo.startProgram();
    const again = (await listed(page))!;
    expect(again.places).toEqual(['4']);
    expect(again.changes).toEqual([change]);

    // Once the next game is over the history holds both games: the first one, read again from the log
    // by the new program, only once.
    release();
    demo.pauseAt = null;
    await playing;
    const both = await found(
      async () => {
        const history = await storedHistory(page);
        return history && history.games.length >= 2 ? history : null;
      },
      'the next game recorded',
      60000,
    );
    expect(both.games[0]).toEqual(recorded.games[0]);
    expect(both.games.slice(1)).toMatchObject([
      { hero: 'TB_BaconShop_HERO_49', placement: 4, ratingBefore: RATING_AFTER_DEMO.solo },
    ]);
    expect(both.games[1]!.endedAt > both.games[0]!.endedAt).toBe(true);
  }, 300000);
});
