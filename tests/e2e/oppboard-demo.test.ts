// The demo's Battlegrounds game played fast over the stand-in game, and the opponent board strip while
// the user points at player 8's hero (TB_BaconShop_HERO_60) on the game's leaderboard: no strip before
// the pointer is there, nothing met before the user's combat with player 8, that combat's board after it,
// and no strip again once the pointer leaves. The recorded game never sets the game's
// layout tag, so the board is the one at the combat's first attack, read from the log by hand: game turn
// 6 (lines 7459-8152), the keeper fields player 8's 1188 BG23_009 (buffed to 6/7, back to 2/5, then 1
// damage from the user's BGS_019: 2/4) and 1191 BG23_000 1/3; the user's hero attacks first on line 8152.
import { describe, expect, it } from 'vitest';
import { demoGames } from '../../tools/demo/stage';
import { useDemoStage } from './demo-stage';
import { documentsByLabel, sleep, waitFor } from './program';

// The user picked Russian.
const demo = useDemoStage({ name: 'oppboard-demo', language: 'ru', compositor: true });

/** The recruit phase of a game turn, once the screen is at it. */
const recruit = (turn: number) => [
  new RegExp(`GameState.*GameEntity tag=TURN value=${turn} `),
  /PowerTaskList.*GameEntity tag=STEP value=MAIN_ACTION/,
];

interface Strip {
  note: string | null;
  ago: string | null;
  minions: string[];
}

const STRIP_SCRIPT = `
const strip = document.querySelector('[data-test="oppboard-strip"]');
if (!strip) return null;
const text = (test) => strip.querySelector('[data-test="' + test + '"]')?.textContent.trim() ?? null;
return {
  note: text('board-note'),
  ago: text('turns-ago'),
  minions: [...strip.querySelectorAll('[data-test="minion-tile"]')].map((tile) =>
    tile.dataset.card + ' ' + tile.querySelector('[data-test="attack"]').textContent.trim() + '/' +
      tile.querySelector('[data-test="health"]').textContent.trim()),
};`;

describe('the demo Battlegrounds game, fast-forwarded', () => {
  it('shows the hovered opponent as not met before their combat, their board after it, and hides when the pointer leaves', async () => {
    const page = await demo.startProgram();
    const documents = await documentsByLabel(page, ['oppboard'], '__vantrelFeed');
    await page.switchToWindow(documents.get('oppboard')!);
    const strip = () => page.execute<Strip | null>(STRIP_SCRIPT);
    // Nothing on this display gives the keyboard focus to a window as a window manager would: a helper
    // window (a native stand-in, minimised) hands it to the game, so that the strip shows over it.
    await demo.startFocusHelper('Vantrel oppboard focus');
    const focusGame = () => demo.focusGame();

    // The user's third recruit turn: player 8 was not met yet (combats with players 6 and 2).
    const before = demo.holdAt(recruit(5));
    const [bg] = demoGames();
    const playing = demo.stage.play([bg!]);
    await before.reached;
    await focusGame();
    // Nothing hovered on the leaderboard: the strip stays away (its poll runs every 120 ms).
    await sleep(1000);
    expect(await strip()).toBeNull();
    await demo.stage.hover('TB_BaconShop_HERO_60');
    const notMet = await waitFor(async () => {
      const shown = await strip();
      return shown?.note ? shown : null;
    }, 'the strip of player 8, not met yet');
    expect(notMet).toEqual({ note: 'Ещё не встречались', ago: null, minions: [] });

    // After the combat of game turn 6 against player 8, the user's fourth recruit turn.
    const after = demo.holdAt(recruit(7));
    before.release();
    await after.reached;
    await focusGame();
    const met = await waitFor(async () => {
      const shown = await strip();
      return shown && shown.minions.length > 0 ? shown : null;
    }, "player 8's board in the strip");
    expect(met).toEqual({ note: null, ago: '1 ход назад', minions: ['BG23_009 2/4', 'BG23_000 1/3'] });
    await demo.stage.hover(null);
    await waitFor(async () => (await strip()) === null, 'the strip gone with the pointer');

    after.release();
    await playing;
  }, 300000);
});
