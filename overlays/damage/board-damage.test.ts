// @vitest-environment happy-dom
import { mount } from '@vue/test-utils';
import { describe, expect, it } from 'vitest';
import { effectScope, nextTick, ref } from 'vue';
import type { GameRect } from '../../ui/app/game-window';
import { installBridgeDouble } from '../../ui/bridge/double';
import type { DeckSide, DeckState } from '../../ui/game/deck/deck-state';
import BoardDamageMark from './BoardDamageMark.vue';
import {
  BOARD_DAMAGE,
  boardDamagePayload,
  damageText,
  useBoardDamage,
  useBoardDamageSender,
} from './board-damage';

const GAME: GameRect = { x: 0, y: 0, width: 1600, height: 900, focused: true } as GameRect;
const side = (damage: number, infinite = false) => ({ boardDamage: { damage, infinite } }) as DeckSide;
const deck = (fields: Partial<DeckState> = {}): DeckState =>
  ({ active: true, mulligan: false, me: side(7), opponent: side(3, true), ...fields }) as DeckState;

describe('board damage payload', () => {
  it.each([
    ['a focused game past the mulligan', deck(), GAME, false, true],
    ['the mulligan', deck({ mulligan: true }), GAME, false, false],
    ['a game menu over the board', deck(), GAME, true, false],
    ['a game without the focus', deck(), { ...GAME, focused: false }, false, false],
  ])('%s: visible %s', (_name, state, game, covered, visible) => {
    expect(boardDamagePayload(state, game, covered)).toEqual({
      visible,
      me: { damage: 7, infinite: false },
      opponent: { damage: 3, infinite: true },
    });
  });

  it('has no sides without a constructed game (Battlegrounds)', () => {
    expect(boardDamagePayload(deck({ active: false }), GAME, false)).toEqual({
      visible: false,
      me: null,
      opponent: null,
    });
    expect(boardDamagePayload(null, GAME, false)).toEqual({ visible: false, me: null, opponent: null });
  });

  it.each([
    [{ damage: 5, infinite: true }, '∞ + 5'],
    [{ damage: 0, infinite: true }, '∞'],
    [{ damage: 0, infinite: false }, '0'],
    [{ damage: 12, infinite: false }, '12'],
  ])('%j reads %s', (damage, text) => {
    expect(damageText(damage)).toBe(text);
  });
});

describe('board damage broadcast', () => {
  it('sends a payload only when it changed, and each mark keeps its side of the last one', async () => {
    const double = installBridgeDouble('board');
    const state = ref<DeckState | null>(deck());
    const covered = ref(false);
    const scope = effectScope();
    const [mine, theirs] = scope.run(() => {
      const marks = [useBoardDamage('me'), useBoardDamage('opponent')];
      useBoardDamageSender(state, ref(GAME), covered);
      return marks;
    })!;
    const sent = () =>
      double.sent.filter((message) => message.kind === 'emit' && message.event === BOARD_DAMAGE);
    await nextTick();
    state.value = deck(); // the same numbers again
    await nextTick();
    covered.value = true;
    await nextTick();
    await Promise.resolve();
    expect(sent().map((message) => (message as { payload: { visible: boolean } }).payload.visible)).toEqual([
      true,
      false,
    ]);
    expect(mine!.value).toEqual({ visible: false, damage: { damage: 7, infinite: false } });
    expect(theirs!.value).toEqual({ visible: false, damage: { damage: 3, infinite: true } });
    double.deliver(BOARD_DAMAGE, { visible: true, me: null });
    expect(mine!.value).toEqual({ visible: true, damage: null });
    scope.stop();
  });

  it('draws the swords and the number', () => {
    const mark = mount(BoardDamageMark, {
      props: { title: 'Мой стол', damage: { damage: 5, infinite: true }, unit: 1, error: '' },
    });
    expect(mark.find('[data-test="damage"]').text()).toBe('∞ + 5');
    expect(mark.find('svg').exists()).toBe(true);
    expect(mark.find('[data-test="mark-error"]').exists()).toBe(false);
  });
});
