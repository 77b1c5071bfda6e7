// The lobby ratings card and the hero marks in the demo: the stand-in game under Wine with the demo
// scene's eight-player lobby in its memory, the recorded Battlegrounds game held at the hero choice, the
// service double's ratings and statistics, and a compositing manager so that the board window is shown.
import { describe, expect, it } from 'vitest';
import { demoGames } from '../../tools/demo/stage';
import { lobbyRatings } from '../../tools/service-double/fixtures';
import { HERO_ROW, rowSlots } from '../../overlays/frames/slots';
import { useDemoStage } from './demo-stage';
import { OVERLAY_TITLES, documentsByLabel, waitFor } from './program';

const demo = useDemoStage({ name: 'lobby-frames', compositor: true });

/** The lobby of the demo scene (tests/cpp/memory/support/game_host_main.cpp), the user first. */
const LOBBY = ['Laserhog', 'Ирбис', 'Сова', 'Northwind', 'Кедр', 'Tidecaller', 'Вереск', 'Ember'];

interface Mark {
  left: number;
  width: number;
  bottom: number;
  tier: string | null;
}

interface BoardView {
  width: number;
  height: number;
  scale: number;
  marks: Mark[];
}

const BOARD_VIEW = `
  const marks = [...document.querySelectorAll('[data-test="hero-mark"]')].map((mark) => {
    const box = mark.getBoundingClientRect();
    const badge = mark.querySelector('[data-test="tier-badge"]');
    return { left: box.left, width: box.width, bottom: box.bottom, tier: badge ? badge.dataset.tier || '—' : null };
  });
  const feed = window.__vantrelFeed.values();
  const state = feed && feed.state;
  return {
    width: innerWidth, height: innerHeight, scale: devicePixelRatio, marks,
    layer: document.querySelector('[data-test="board-layer"]') !== null,
    phase: state && state.phase, offered: state && state.offeredHeroes,
  };`;

describe('the lobby card and the hero marks in the demo', () => {
  it('lists the lobby with its ratings and puts the hero marks over the offered heroes at two sizes', async () => {
    // Nothing on this display hands the focus to a window: a native helper window gives it to the game.
    const focusHelper = await demo.startFocusHelper('Vantrel lobby-frames focus');
    await demo.stage.gameCommand('move 300 60');
    await demo.stage.gameCommand('resize 1440 900');

    const page = await demo.startProgram();

    // The game stops at a line until the checks there are done.
    const releases: (() => void)[] = [];
    const holdAt = (line: RegExp): Promise<void> =>
      new Promise((reached) => {
        demo.pauseAt = async (entry) => {
          if (!line.test(entry.text)) return;
          demo.pauseAt = null;
          const released = new Promise<void>((done) => releases.push(done));
          reached();
          await released;
        };
      });
    // The offered heroes are in the hand once the game lists them as the choice.
    const atHeroChoice = holdAt(/GameState.DebugPrintEntityChoices\(\) - +Entities\[1\]/);
    const [bg] = demoGames();
    const playing = demo.stage.play([bg!]);
    try {
      await atHeroChoice;
      await focusHelper.send('activate Hearthstone');
      const documents = await documentsByLabel(page, ['lobby', 'board'], '__vantrel');

      // The lobby card: every player of the lobby with the double's rating for the name, best first.
      await page.switchToWindow(documents.get('lobby')!);
      const answer = lobbyRatings(LOBBY, false);
      const expected = [...answer.players]
        .sort((a, b) => (b.rating ?? -1) - (a.rating ?? -1))
        .map((player) => [player.name, String(player.rating)]);
      const rows = await waitFor(
        async () => {
          const shown = await page.execute<string[][]>(
            `return [...document.querySelectorAll('[data-test="lobby-row"]')].map((row) =>
             [row.querySelector('.name').textContent, row.querySelector('[data-test="lobby-rating"]').textContent]);`,
          );
          return shown.length === LOBBY.length && shown.every(([, rating]) => rating !== '—') ? shown : null;
        },
        'the lobby card to list the lobby with ratings',
        60000,
      );
      expect(rows).toEqual(expected);
      const mine = () =>
        page.execute<string | null>(
          `return document.querySelector('[data-test="lobby-row"].me .name')?.textContent ?? null;`,
        );
      // No hero is chosen yet: no row is the user's.
      expect(await mine()).toBeNull();
      const average = await page.execute<string>(
        `return document.querySelector('[data-test="lobby-average"]').textContent;`,
      );
      expect(average).toContain(String(answer.average));

      // The hero marks, at two sizes of the game window.
      await page.switchToWindow(documents.get('board')!);
      for (const [width, height] of [
        [1440, 900],
        [1024, 640],
      ] as const) {
        await demo.stage.gameCommand(`resize ${width} ${height}`);
        await focusHelper.send('activate Hearthstone');
        const [rect] = await demo.stage.gameCommand('rect');
        const [, gameX, gameY, gameWidth, gameHeight] = rect!.split(' ').map(Number) as number[];
        // The board window lies over the game's client area.
        await waitFor(async () => {
          const board = await focusHelper.find(OVERLAY_TITLES.board);
          return (
            board !== null &&
            board.x === gameX &&
            board.y === gameY &&
            board.width === gameWidth &&
            board.height === gameHeight
          );
        }, `the board window over the game at ${width}×${height}`);
        let last: unknown = null;
        const view = (await waitFor(async () => {
          const seen = await page.execute<BoardView>(BOARD_VIEW);
          last = seen;
          const sized = seen.width * seen.scale === gameWidth && seen.height * seen.scale === gameHeight;
          return sized && seen.marks.length > 0 && seen.marks.every((mark) => mark.width > 0) ? seen : null;
        }, `the hero marks at ${width}×${height}`).catch((error: Error) => {
          throw new Error(`${error.message}: ${JSON.stringify(last)}`);
        }))!;
        const slots = rowSlots(HERO_ROW, view.marks.length, view.width, view.height);
        expect(view.marks.length).toBeGreaterThanOrEqual(2);
        view.marks.forEach((mark, index) => {
          const slot = slots[index]!;
          expect(mark.left).toBeCloseTo(slot.left, 0);
          expect(mark.width).toBeCloseTo(slot.width, 0);
          // Just above the hero card: the mark's box ends where the card begins.
          expect(mark.bottom).toBeCloseTo(slot.top, 0);
        });
        // The double's statistics give every offered hero of the recorded game a mark with a tier or "—".
        expect(view.marks.every((mark) => mark.tier !== null)).toBe(true);
      }

      // Later in the game the user's row is found by the hero the user took.
      const atTurnThree = holdAt(/GameState.*GameEntity tag=TURN value=3 /);
      releases.shift()!();
      await atTurnThree;
      await focusHelper.send('activate Hearthstone');
      await page.switchToWindow(documents.get('lobby')!);
      expect(await waitFor(mine, "the user's row in the lobby card")).toBe('Laserhog');
    } finally {
      demo.pauseAt = null;
      for (const release of releases) release();
    }
    await playing;
  }, 300000);
});
