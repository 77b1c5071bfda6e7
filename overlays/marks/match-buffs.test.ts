import { effectScope, shallowRef } from 'vue';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { GameRect } from '../../ui/app/game-window';
import { installBridgeDouble } from '../../ui/bridge/double';
import type { BgState, Buff } from '../../ui/game/bg/bg-types';
import { settle } from '../../ui/service/testing';
import { buffText } from './buff-icons';
import {
  BuffWindows,
  buffLabel,
  matchBuffs,
  useMatchBuffs,
  useMatchBuffsBroadcast,
  type MatchBuffs,
} from './match-buffs';

const game: GameRect = { x: 0, y: 0, width: 1600, height: 900, focused: true };
const gem: Buff = { kind: 'bloodGem', attack: 2, health: 3 };
const tavern: Buff = { kind: 'tavern', attack: 1, health: 1 };
const undead: Buff = { kind: 'undead', attack: 3, health: null };

const bg = (extra: Partial<BgState> = {}): BgState =>
  ({ active: true, spectating: false, phase: 'recruit', turn: 5, buffs: [gem], ...extra }) as BgState;

afterEach(() => vi.restoreAllMocks());

describe('the match-buffs payload', () => {
  it.each<[string, BgState | null, GameRect | null, boolean, boolean]>([
    ['a recruit turn over the focused game', bg(), game, false, true],
    ['a combat', bg({ phase: 'combat' }), game, false, true],
    ['the hero choice', bg({ phase: 'hero-select' }), game, false, false],
    ['a finished game', bg({ phase: 'over' }), game, false, false],
    ['a spectated game', bg({ spectating: true }), game, false, false],
    ['another mode', bg({ active: false }), game, false, false],
    ['a game menu over the board', bg(), game, true, false],
    ['a game without the focus', bg(), { ...game, focused: false }, false, false],
    ['no game window', bg(), null, false, false],
    ['no game yet', null, game, false, false],
  ])('%s', (_name, state, rect, covered, visible) => {
    expect(matchBuffs(state, rect, covered)).toEqual({
      visible,
      turn: state ? 5 : 0,
      buffs: state ? [gem] : [],
    });
  });

  it('reads +3 for an attack-only buff and +4/+2 with a health part; labels in lower case', () => {
    expect([buffText(3, null), buffText(4, 2)]).toEqual(['+3', '+4/+2']);
    expect(['bloodGem', 'tavern', 'elementalTavern'].map((kind) => buffLabel(kind as Buff['kind']))).toEqual([
      'buff-blood-gem',
      'buff-tavern',
      'buff-elemental-tavern',
    ]);
  });
});

describe('the buff windows', () => {
  it('opens one window per kind as kinds appear, numbered in order of appearance, never twice', async () => {
    const open = new Set<string>(['buff-tavern']); // left from an earlier board document
    const created: unknown[] = [];
    const windows = new BuffWindows(
      async (label) => open.has(label),
      async (options) => {
        created.push(options);
        open.add(options.label);
        return null;
      },
    );
    await windows.open(['bloodGem']);
    await windows.open(['bloodGem', 'tavern']);
    await windows.open([]);
    await windows.open(['tavern', 'bloodGem', 'undead', 'beetle', 'volumizer']);
    expect(created).toEqual([
      { label: 'buff-blood-gem', query: 'slot=0', title: 'Vantrel — баф', width: 160, height: 48 },
      { label: 'buff-undead', query: 'slot=2', title: 'Vantrel — баф', width: 160, height: 48 },
      { label: 'buff-beetle', query: 'slot=3', title: 'Vantrel — баф', width: 160, height: 48 },
      { label: 'buff-volumizer', query: 'slot=4', title: 'Vantrel — баф', width: 160, height: 48 },
    ]);
  });

  it('a failed creation is written to the console and leaves that kind without a window', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    let tries = 0;
    const windows = new BuffWindows(
      async () => false,
      async () => {
        tries += 1;
        throw new Error('окно buff-undead создавать нельзя');
      },
    );
    await windows.open(['undead']);
    await windows.open(['undead']);
    expect(tries).toBe(1);
    expect(errors.mock.calls[0]![0]).toBe('Не удалось создать окно бафа undead');
  });
});

describe('the broadcast between the board window and the marks', () => {
  function boardDocument() {
    const double = installBridgeDouble('board', { app_log: () => null });
    const state = shallowRef<BgState | null>(bg());
    const rect = shallowRef<GameRect | null>(game);
    const covered = shallowRef(false);
    const opened: string[][] = [];
    const windows = { open: async (kinds: readonly string[]) => void opened.push([...kinds]) } as BuffWindows;
    const scope = effectScope();
    scope.run(() => useMatchBuffsBroadcast(state, rect, covered, windows));
    const sent = () =>
      double.sent.flatMap((m) =>
        m.kind === 'emit' && m.event === 'match-buffs' ? [m.payload as MatchBuffs] : [],
      );
    return { double, state, rect, covered, opened, sent, scope };
  }

  it('sends the payload when its text changes, again on request, and opens windows for the buffs', async () => {
    const board = boardDocument();
    await settle();
    board.state.value = bg(); // a new object from the feed, the same text: not sent again
    board.rect.value = { ...game };
    await settle();
    expect(board.sent()).toEqual([{ visible: true, turn: 5, buffs: [gem] }]);

    board.covered.value = true;
    board.state.value = bg({ turn: 6, buffs: [gem, undead] });
    await settle();
    expect(board.sent().at(-1)).toEqual({ visible: false, turn: 6, buffs: [gem, undead] });
    expect(board.opened.at(-1)).toEqual(['bloodGem', 'undead']);

    board.double.deliver('match-buffs-request', null, 'buff-undead');
    await settle();
    expect(board.sent()).toHaveLength(3);
    expect(board.sent()[2]).toEqual(board.sent()[1]);
    board.scope.stop();
  });

  it('a mark asks as soon as it listens and holds the last payload', async () => {
    const double = installBridgeDouble('turn');
    const scope = effectScope();
    const payload = scope.run(() => useMatchBuffs())!;
    await settle();
    expect(double.sent).toContainEqual({ kind: 'emit', event: 'match-buffs-request', payload: null });
    double.deliver('match-buffs', { visible: true, turn: 7, buffs: [tavern] }, 'board');
    expect(payload.value).toEqual({ visible: true, turn: 7, buffs: [tavern] });
    scope.stop();
  });
});
