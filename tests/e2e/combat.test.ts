// The combat odds and the match marks in the demo: the recorded Battlegrounds game played into the logs,
// held at the first attack of each combat until the combat window shows that combat's odds, with the
// turn mark beside it; and the window's worker as the only kind of worker its document may start.
import { describe, expect, it } from 'vitest';
import { demoGames } from '../../tools/demo/stage';
import { useDemoStage } from './demo-stage';
import { documentsByLabel, waitFor } from './program';

const demo = useDemoStage({ name: 'combat' });

interface Odds {
  runs: number;
  win: number;
  tie: number;
  loss: number;
  lethalWin: number;
  lethalLoss: number;
}

interface CombatState {
  turn: number | null;
  /** The window's odds and its count of effects not modelled. */
  odds: { odds: Odds; unknown: number } | null;
  error: string;
  visible: boolean;
}

interface SeenCombat {
  gameTurn: number;
  state: CombatState;
  shownText: string;
}

describe('the combat window and the turn mark in the demo', () => {
  it('shows the odds of each combat of the recorded game, and the turn mark the user’s turn', async () => {
    const page = await demo.startProgram();
    // Nothing on this display gives the focus to a window: a minimised helper hands it to the game.
    await demo.startFocusHelper('Vantrel demo focus');
    const docs = await documentsByLabel(page, ['combat', 'turn', 'board'], '__vantrelOverlay');
    // The overlays' feed follows the game from its start, as the demo test starts it.
    const overlay = (await documentsByLabel(page, ['overlay'], '__vantrelFeed')).get('overlay')!;
    await page.switchToWindow(overlay);
    await page.execute('return window.__vantrelFeed.start();');
    const inDocument = async <T>(label: string, script: string): Promise<T> => {
      await page.switchToWindow(docs.get(label)!);
      return page.execute<T>(script);
    };
    const combatState = () => inDocument<CombatState>('combat', 'return window.__vantrelCombat.state();');

    const combats: SeenCombat[] = [];
    const turnsShown: string[] = [];
    let gameTurn = 0;
    let attacked = false;
    demo.pauseAt = async (entry) => {
      const turn = /GameState.*GameEntity tag=TURN value=(\d+) /.exec(entry.text);
      if (turn) {
        gameTurn = Number(turn[1]);
        attacked = false;
        return;
      }
      if (attacked || gameTurn % 2 !== 0 || !/GameState.*BLOCK_START BlockType=ATTACK/.test(entry.text))
        return;
      attacked = true;
      await demo.focusGame();
      const previous = combats.at(-1)?.state.turn ?? null;
      let last: CombatState | null = null;
      const state = await waitFor(
        async () => {
          const now = await combatState();
          last = now;
          return now.turn !== null && now.turn !== previous && (now.odds || now.error) && now.visible
            ? now
            : null;
        },
        `the odds of the combat of game turn ${gameTurn}`,
        60000,
      ).catch((error: unknown) => {
        throw new Error(`${String(error)}; the window last held ${JSON.stringify(last)}`);
      });
      const shownText = await inDocument<string>('combat', 'return document.body.innerText;');
      combats.push({ gameTurn, state: state!, shownText });
      turnsShown.push(await inDocument<string>('turn', 'return document.body.innerText;'));
    };

    const [bg] = demoGames();
    await demo.stage.play([bg!]);
    demo.pauseAt = null;

    // Every combat of the game had its odds, computed in full and shown as percentages with their labels.
    expect(combats.length).toBeGreaterThanOrEqual(5);
    for (const { gameTurn: at, state, shownText } of combats) {
      expect({ at, error: state.error }).toEqual({ at, error: '' });
      const { win, tie, loss, lethalWin, lethalLoss, runs } = state.odds!.odds;
      expect(win + tie + loss).toBeCloseTo(1, 9);
      expect(lethalWin).toBeLessThanOrEqual(win);
      expect(lethalLoss).toBeLessThanOrEqual(loss);
      expect(runs).toBeGreaterThan(0);
      expect(shownText).toContain(`${Math.round(win * 100)}%`);
      expect(shownText).toMatch(/(поб|win)[\s\S]*(нич|tie)[\s\S]*(пор|loss)/i);
    }
    // The combats differ: the odds are not one answer for every board.
    expect(new Set(combats.map(({ state }) => state.odds!.odds.win)).size).toBeGreaterThan(1);
    // The turn mark showed the user's turn during the combats: the game's turn halved.
    expect(turnsShown.map((text) => text.replace(/\s+/g, ' ').trim().toLowerCase())).toEqual(
      combats.map(({ gameTurn: at }) => expect.stringMatching(new RegExp(`^(ход|turn) ${at / 2}$`))),
    );

    // After the game the combat window hides again.
    await waitFor(async () => !(await combatState()).visible, 'the combat window to hide after the game');
  }, 600000);

  it('lets the combat window start its own worker and no worker made from a blob or data address', async () => {
    const page = demo.session!;
    const combat = (await documentsByLabel(page, ['combat'], '__vantrelCombat')).get('combat')!;
    await page.switchToWindow(combat);
    const outcome = await page.executeAsync<{ violations: string[]; odds: unknown }>(`
      const done = arguments[arguments.length - 1];
      const violations = [];
      document.addEventListener('securitypolicyviolation', (e) => violations.push(e.violatedDirective));
      for (const url of [URL.createObjectURL(new Blob(['postMessage(1)'], { type: 'text/javascript' })),
                         'data:text/javascript,postMessage(1)']) {
        try { new Worker(url); } catch (e) { violations.push('thrown ' + e.name); }
      }
      const board = { minions: [{ cardId: 'A', attack: 3, health: 3, tier: 1 }], tavernTier: 1, health: 30 };
      const job = { snapshot: { turn: 3, playersAlive: 8, first: 'me', me: board, opponent: board }, cards: [], runs: 50 };
      window.__vantrelCombat.measure([job], 1).then(
        (timings) => setTimeout(() => done({ violations, odds: timings.length }), 300),
        (e) => done({ violations, odds: String(e) }),
      );
    `);
    expect(outcome.odds).toBe(1);
    // each refused at once, and reported as against the worker rule
    expect(outcome.violations.filter((v) => v === 'thrown SecurityError')).toHaveLength(2);
    expect(outcome.violations.filter((v) => v.startsWith('worker-src'))).toHaveLength(2);
  }, 60000);
});
