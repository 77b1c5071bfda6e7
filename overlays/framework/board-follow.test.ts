import { effectScope, shallowRef } from 'vue';
import { describe, expect, it } from 'vitest';
import type { GameRect } from '../../ui/app/game-window';
import { installBridgeDouble } from '../../ui/bridge/double';
import { useBoardFollow } from './board-follow';

describe('the board window', () => {
  it('lies over the game, is put back when someone else moves it, and lifts the overlays while focused', async () => {
    const double = installBridgeDouble('board', { raise_overlays: () => null });
    const placements = () =>
      double.sent.flatMap((message) =>
        message.kind === 'window'
          ? [`${message.op} ${String(message.x ?? message.width)} ${String(message.y ?? message.height)}`]
          : [],
      );
    const game = shallowRef<GameRect | null>(null);
    const scope = effectScope();
    scope.run(() => useBoardFollow(game));
    const poll = async (rect: GameRect | null) => {
      game.value = rect && { ...rect };
      await new Promise((done) => setTimeout(done, 0));
    };
    const rect = { x: 10, y: 20, width: 1024, height: 768, focused: true };

    await poll(null);
    expect(placements()).toEqual([]); // no game: the board stays where it is
    await poll(rect);
    await poll(rect);
    expect(placements()).toEqual(['setPosition 10 20', 'setSize 1024 768']);

    double.deliver('window-moved', { x: 10, y: 20 }, 'board'); // our own placement
    double.deliver('window-resized', { width: 1024, height: 768 }, 'board');
    await poll(rect);
    expect(placements()).toHaveLength(2);

    double.deliver('window-moved', { x: 0, y: 0 }, 'board'); // someone else moved it
    await poll({ ...rect, focused: false });
    await poll({ ...rect, width: 800, focused: false });
    expect(placements().slice(2)).toEqual([
      'setPosition 10 20',
      'setSize 1024 768',
      'setPosition 10 20',
      'setSize 800 768',
    ]);
    expect(double.argsOf('raise_overlays')).toHaveLength(3); // the focused polls only
    scope.stop();
  });
});
