// This window's inner size in CSS pixels, kept up to date on every resize.
import { onBeforeUnmount, shallowRef, type ShallowRef } from 'vue';

export interface WindowSize {
  width: number;
  height: number;
}

export function useWindowSize(): ShallowRef<WindowSize> {
  const read = (): WindowSize => ({ width: window.innerWidth, height: window.innerHeight });
  const size = shallowRef(read());
  const update = () => {
    const next = read();
    if (next.width !== size.value.width || next.height !== size.value.height) size.value = next;
  };
  window.addEventListener('resize', update);
  onBeforeUnmount(() => window.removeEventListener('resize', update));
  return size;
}
