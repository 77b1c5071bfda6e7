// The top of this document's window in logical pixels, read when the document mounts and again whenever
// the window moves: the windows that grow downwards limit their height by it.
import { onMounted, onUnmounted, ref, type Ref } from 'vue';
import { appLog, errorMessage } from '../../ui/app/program-log';
import { onMoved, outerPosition, scaleFactor } from '../../ui/bridge/window';

export interface WindowTop {
  /** Logical pixels from the screen's top. */
  top: Ref<number>;
  /** The monitor's scale factor the top was read with. */
  factor: Ref<number>;
}

/** `failure` starts the warning logged when the place cannot be read. */
export function useWindowTop(failure: string): WindowTop {
  const top = ref(0);
  const factor = ref(1);
  async function read(): Promise<void> {
    try {
      const [position, scale] = await Promise.all([outerPosition(), scaleFactor()]);
      top.value = position.y / scale;
      factor.value = scale;
    } catch (error) {
      await appLog('warn', `${failure}: ${errorMessage(error)}`);
    }
  }
  let stopMoves = () => {};
  onMounted(() => {
    void read();
    stopMoves = onMoved(() => void read());
  });
  onUnmounted(() => stopMoves());
  return { top, factor };
}
