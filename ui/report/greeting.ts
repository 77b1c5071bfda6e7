// The daily greeting: tells the service this install runs, which version, and whether the last run
// crashed. Started once per program run by the main window.
import { programVersion } from '../bridge';
import { call } from '../bridge/commands';
import { account } from '../service/account';
import { hello } from '../service/endpoints';
import { installId } from './install-id';

export const GREETING_EVERY_MS = 24 * 3600 * 1000;

export interface Greeting {
  /** Sends one greeting now; never fails (a failure goes to the console). */
  greet(): Promise<void>;
  stop(): void;
}

export function startGreeting(): Greeting {
  /** The back end's answer, asked once; false once a greeting has told the service. */
  let crashed: boolean | null = null;

  async function greet(): Promise<void> {
    try {
      crashed ??= await call('app_crashed_last_time');
      await hello(installId(), await programVersion(), crashed, await account());
      crashed = false;
    } catch (failure) {
      console.error('Приветствие серверу не ушло:', failure);
    }
  }

  void greet();
  const timer = setInterval(() => void greet(), GREETING_EVERY_MS);
  return { greet, stop: () => clearInterval(timer) };
}
