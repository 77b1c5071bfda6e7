// One minion tile's effects: whether its scene draws the keyword layers (live) and whether it still
// counts as loading. A completed load is applied only if the tile still wants the same list and is
// still mounted; a load that takes longer than the limit stops holding the board back.
import { onScopeDispose, ref, watch, type Ref } from 'vue';
import { errorMessage } from '../../ui/app/program-log';
import { LOADING_LIMIT_MS, type MinionEffects } from './minion-effects';

export interface TileEffects {
  live: Ref<boolean>;
  loading: Ref<boolean>;
}

export function useTileEffects(
  effects: MinionEffects,
  key: () => string,
  list: () => readonly string[],
  box: Ref<HTMLElement | null>,
): TileEffects {
  const live = ref(false);
  const loading = ref(false);
  let unregister: (() => void) | null = null;
  let run = 0;
  let timer: ReturnType<typeof setTimeout> | null = null;

  const stopLoading = () => {
    loading.value = false;
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };

  const apply = async () => {
    const mine = ++run;
    unregister?.();
    unregister = null;
    stopLoading();
    const wanted = [...list()];
    const tileKey = key();
    live.value = effects.available.value && effects.holds(tileKey, wanted);
    if (wanted.length === 0) return;
    if (!live.value && !effects.off) {
      loading.value = true;
      timer = setTimeout(() => {
        if (mine !== run || !loading.value) return;
        stopLoading();
        effects.warn(
          `эффекты существ грузятся дольше ${LOADING_LIMIT_MS} мс — пока показываю статичные слои`,
        );
      }, LOADING_LIMIT_MS);
    }
    const player = await effects.getPlayer();
    if (mine !== run) return;
    const element = box.value;
    if (!player || !element) {
      stopLoading();
      return;
    }
    const scene = effects.scene(player, tileKey);
    unregister = effects.register(scene, element);
    if (live.value) return;
    try {
      await scene.set(wanted);
      if (mine !== run) return;
      live.value = effects.available.value && effects.holds(tileKey, wanted);
    } catch (error) {
      if (mine !== run) return;
      effects.warn(`эффекты существ: ${errorMessage(error)} — показываю статичные слои`);
    }
    stopLoading();
  };

  watch([() => key(), () => list().join(','), box], () => void apply(), { immediate: true });
  watch(effects.generation, () => {
    run += 1;
    live.value = false;
    stopLoading();
    unregister = null;
  });
  onScopeDispose(() => {
    run += 1;
    stopLoading();
    unregister?.();
  });
  return { live, loading };
}
