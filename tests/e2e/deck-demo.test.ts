// The demo's ranked game (the recorded Shaman game, with the demo deck in the game's deck log) played
// fast over the stand-in game, and what the deck overlays show: the keep rates over the opening hand,
// the deck counting down, the opponent's played cards and the damage each board can deal. The expected
// values were read from the recorded log by hand.
import { describe, expect, it } from 'vitest';
import { demoGames } from '../../tools/demo/stage';
import { useDemoStage } from './demo-stage';
import { documentsByLabel, waitFor } from './program';

const demo = useDemoStage({ name: 'deck-demo', language: 'ru', compositor: true });

type Row = [card: string, badge: string | null, dimmed: boolean];

const ROWS_SCRIPT = `return [...document.querySelectorAll('[data-test="deck-rows"] [data-test="card-row"]')].map((row) => [
  row.dataset.card,
  row.querySelector('[data-test="row-badge"]')?.textContent ?? null,
  row.classList.contains('dimmed'),
]);`;
const texts = (test: string) =>
  `return [...document.querySelectorAll('[data-test="${test}"]')].map((found) => found.textContent.trim());`;

describe('the demo ranked game, fast-forwarded', () => {
  it('shows the keep rates in the mulligan, then the deck, the opponent and the board damage', async () => {
    // The user picked Russian: the texts and the double's card names below are the Russian ones.
    const page = await demo.startProgram();
    const labels = ['overlay', 'lobby', 'board', 'damage-me', 'damage-opponent'];
    const documents = await documentsByLabel(page, labels, '__vantrelFeed');
    const inWindow = async <T>(label: string, script: string): Promise<T> => {
      await page.switchToWindow(documents.get(label)!);
      return page.execute<T>(script);
    };
    // The overlays' feed, as the program starts it once the game is found.
    await inWindow('overlay', 'return window.__vantrelFeed.start();');
    await demo.startFocusHelper('Vantrel deck demo focus');
    const focusGame = () => demo.focusGame();
    await focusGame();

    // The opening hand of three (the user goes first), held while the opponent is still choosing.
    const mulligan = demo.holdAt([/GameState.*JohnMcCloud#2714 tag=MULLIGAN_STATE value=DEALING/]);
    const [, constructed] = demoGames();
    const playing = demo.stage.play([constructed!]);
    await mulligan.reached;
    await focusGame();
    await waitFor(
      async () => (await inWindow<string[]>('board', texts('keep-rate'))).length === 3,
      'the keep rates over the opening hand',
      30000,
    );
    // In hand order: CS3_031, BAR_848, DMF_062, with the double's rates for the Shaman deck.
    expect(await inWindow('board', texts('keep-rate'))).toEqual(['4%', '22%', '71%']);
    const request = demo.stage.double.requests.find((sent) => sent.path.startsWith('/std/mulligan'));
    expect(request?.path).toMatch(/class=SHAMAN&vs=WARLOCK/);
    await waitFor(
      async () => (await inWindow<string[]>('overlay', texts('deck-count')))[0] === '27',
      'deck 27',
    );
    expect(await inWindow('overlay', texts('tracker-title'))).toEqual(['Шаман стихий']);
    expect(await inWindow('overlay', texts('hand-count'))).toEqual(['3']);
    const atMulligan = await inWindow<Row[]>('overlay', ROWS_SCRIPT);
    expect(atMulligan.filter(([card]) => ['CS3_031', 'BAR_848', 'DMF_062'].includes(card))).toEqual([
      ['DMF_062', '1', false],
      ['BAR_848', '1', false],
      ['CS3_031', null, true],
    ]);
    // No damage marks while the mulligan runs.
    expect(await inWindow('damage-me', texts('damage'))).toEqual([]);

    // The opponent's sixth game turn has begun: 11 cards have left the user's deck.
    const midGame = demo.holdAt([
      /GameState.*GameEntity tag=TURN value=12 /,
      /PowerTaskList.*GameEntity tag=STEP value=MAIN_ACTION/,
    ]);
    mulligan.release();
    await midGame.reached;
    await focusGame();
    await waitFor(
      async () => (await inWindow<string[]>('overlay', texts('deck-count')))[0] === '19',
      'deck 19',
    );
    expect(await inWindow('overlay', texts('hand-count'))).toEqual(['6']);
    // By cost, then by name in Russian order (the double's names), the copies left on the badge.
    expect(await inWindow<Row[]>('overlay', ROWS_SCRIPT)).toEqual([
      ['WC_042', '2', false],
      ['CORE_EX1_238', '0', true],
      ['CORE_BOT_533', '1', false],
      ['DMF_704', '2', false],
      ['CORE_EX1_259', null, false],
      ['DMF_705', '2', false],
      ['SCH_507', null, true],
      ['WC_005', '1', false],
      ['BT_100', '2', false],
      ['BAR_045', '1', false],
      ['DMF_062', '1', false],
      ['DMF_701', '0', true],
      ['BAR_750', '1', false],
      ['CORE_EX1_246', null, false],
      ['BAR_848', '2', false],
      ['CORE_CS2_042', '1', false],
      ['CS3_031', null, false],
    ]);
    // The opponent's plays, newest first, with the opponent's own turns.
    await waitFor(
      async () => (await inWindow<string[]>('lobby', texts('card-name'))).length === 7,
      "the opponent's seven plays",
    );
    expect(await inWindow('lobby', texts('card-name'))).toEqual([
      'Трясинный гуль',
      'Огнеглот',
      'Всплеск скверны',
      'Монета',
      'Вестник пустоши',
      'Ученик-заклинатель',
      'Ярмарочный бес',
    ]);
    expect(await inWindow('lobby', texts('row-badge'))).toEqual([
      'ход 5',
      'ход 4',
      'ход 3',
      'ход 3',
      'ход 3',
      'ход 2',
      'ход 1',
    ]);
    expect(await inWindow('lobby', texts('hand-count'))).toEqual(['6']);
    // Off the user's turn the user's board threatens 3 (DMF_062) + 2 × 2 (BAR_045, windfury)
    // + 5 (CORE_AT_092); the opponent's only minion (WC_035) is dormant and its hero has no weapon.
    await waitFor(
      async () => (await inWindow<string[]>('damage-me', texts('damage')))[0] === '12',
      'damage 12',
    );
    expect(await inWindow('damage-opponent', texts('damage'))).toEqual(['0']);

    midGame.release();
    await playing;
  }, 300000);
});
