import { effectScope, nextTick, ref, shallowRef } from 'vue';
import { describe, expect, it } from 'vitest';
import { fitArgs, hiddenFitArgs, useFitBox, type FitArgs, type FitOptions } from './fit-box';

describe('what a box sends to fit_overlay', () => {
  const measured = { width: 201.2, height: 99.01 };
  it.each<[string, FitOptions, FitArgs, FitArgs]>([
    [
      'auto-fit',
      { kind: 'auto', zoom: 1.2 },
      { width: 202, height: 100, left: true },
      { width: 1, height: 1, left: true },
    ],
    [
      'card',
      { kind: 'card', zoom: 1.3 },
      { width: 390, height: 100, left: true },
      { width: 1, height: 1, left: true },
    ],
    [
      'tracker on the right',
      { kind: 'tracker', zoom: 1, left: false },
      { width: 202, height: 100, left: false },
      { width: 1, height: 1, left: false },
    ],
    [
      'hints panel',
      { kind: 'panel', zoom: 0.8, panelWidth: 340 },
      { width: 272, height: 100 },
      { width: 1, height: 1 },
    ],
  ])('%s', (_, options, shown, hidden) => {
    expect(fitArgs(options, measured)).toEqual(shown);
    expect(hiddenFitArgs(options)).toEqual(hidden);
  });
});

describe('a fit box', () => {
  it('is one pixel from the start while hidden, follows its size while shown and refits after a zoom change', async () => {
    const sent: FitArgs[] = [];
    let size = { width: 120, height: 40 };
    let changed: (() => void) | null = null;
    const element = {} as HTMLElement;
    const box = shallowRef<HTMLElement | null>(null);
    const visible = ref(false);
    const zoom = ref(1);
    const scope = effectScope();
    scope.run(() =>
      useFitBox(box, visible, () => ({ kind: 'card', zoom: zoom.value }), {
        observe(_element, onChange) {
          changed = onChange;
          onChange(); // as a size observer reports the size it starts with
          return () => (changed = null);
        },
        measure: () => size,
        fit: async (args) => void sent.push(args),
      }),
    );
    expect(sent).toEqual([{ width: 1, height: 1, left: true }]);

    visible.value = true;
    box.value = element; // the content is drawn once the box shows
    await nextTick();
    size = { width: 120, height: 64.5 };
    changed!();
    zoom.value = 1.2;
    await nextTick();
    await nextTick();
    visible.value = false;
    await nextTick();
    box.value = null;
    await nextTick();
    expect(changed).toBeNull();
    expect(sent).toEqual([
      { width: 1, height: 1, left: true },
      { width: 300, height: 40, left: true },
      { width: 300, height: 65, left: true },
      { width: 360, height: 65, left: true },
      { width: 1, height: 1, left: true },
    ]);
    scope.stop();
  });
});
