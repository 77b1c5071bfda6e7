// @vitest-environment happy-dom
import { mount } from '@vue/test-utils';
import { beforeEach, describe, expect, it } from 'vitest';
import { setLanguage } from '../../ui/i18n';
import type { DuoReserves } from '../../ui/game/bg/combat-snapshot';
import { side, snapshot } from '../sim/test-boards';
import CombatOdds from './CombatOdds.vue';
import { reserveNote } from './combat-odds';

const odds = { runs: 5000, win: 0.6, tie: 0.1, loss: 0.3, lethalWin: 0.3, lethalLoss: 0 };

beforeEach(() => setLanguage('ru'));

describe('the odds view', () => {
  it('hatches the lethal share of each segment, only where there is one', () => {
    const view = mount(CombatOdds, { props: { result: { odds, unknown: 0 }, error: '', reserveNote: '' } });
    const width = (name: string) => (view.find(`[data-test="${name}"]`).element as HTMLElement).style.width;
    expect(width('hatch-win')).toBe('50.00%');
    expect(width('hatch-loss')).toBe('0%');
    expect(view.findAll('.approx')).toHaveLength(0);
    expect(view.find('[data-test="odds-unknown"]').exists()).toBe(false);
    expect(view.find('[data-test="odds-row"]').text()).toBe('30%60%поб10%ничпор30%0%');
  });

  it('writes chances in the UI language with their labels and tooltips', () => {
    setLanguage('en');
    const view = mount(CombatOdds, {
      props: { result: { odds, unknown: 2 }, error: '', reserveNote: 'Second opponent — as of turn 4' },
    });
    expect(view.find('[data-test="odds-lethal-loss"]').attributes('title')).toBe(
      'Lethal: your opponent kills you',
    );
    expect(view.find('[data-test="odds-unknown"]').text()).toBe('Minion effects (2) not counted');
    expect(view.find('[data-test="odds-reserve"]').text()).toBe('Second opponent — as of turn 4');
  });

  it('an error hides the chances and the notes', () => {
    const view = mount(CombatOdds, {
      props: { result: { odds, unknown: 2 }, error: 'Не удалось посчитать бой', reserveNote: 'x' },
    });
    expect(view.text()).toBe('Не удалось посчитать бой');
    expect(view.find('.odds-bar.failed').exists()).toBe(true);
  });
});

describe('the Duos reserve note', () => {
  const seen = (turn: number) => ({ side: side([]), turn });
  it.each<[string, DuoReserves | null, string]>([
    ['solo', null, ''],
    ['both teammates seen this turn', { me: seen(10), opponent: seen(10), unseen: [] }, ''],
    [
      'the teammate never seen, the second opponent earlier',
      { me: null, opponent: seen(6), unseen: ['me'] },
      'Стол напарника — ещё не видели, без него · Второй соперник — с 6-го хода',
    ],
    [
      'the teammate seen earlier, the second opponent never',
      { me: seen(8), opponent: null, unseen: ['opponent'] },
      'Стол напарника — с 8-го хода · Второй соперник — ещё не видели, без него',
    ],
  ])('%s', (_name, duo, note) => {
    expect(reserveNote(snapshot(side([]), side([]), { turn: 10, duo }))).toBe(note);
  });
});
