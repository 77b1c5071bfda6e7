import { emit, emitTo, exitProgram, invoke, listen, restartProgram, windowLabel } from './index';
import * as window from './window';

/** Makes the bridge reachable from the web inspector's console and from WebDriver scripts. */
export function exposeBridge(host: object = globalThis): void {
  Object.defineProperty(host, '__vantrel', {
    value: Object.freeze({ invoke, listen, emit, emitTo, windowLabel, exitProgram, restartProgram, window }),
    configurable: false,
  });
}
