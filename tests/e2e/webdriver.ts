// A small WebDriver client for driving the real program through WebKitWebDriver.
import { spawn, type ChildProcess } from 'node:child_process';
import { openSync } from 'node:fs';
import { createServer } from 'node:net';

async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      server.close(() => resolve(typeof address === 'object' && address ? address.port : 0));
    });
  });
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

export interface DriverOptions {
  binary: string;
  args?: string[];
  env: NodeJS.ProcessEnv;
}

export class WebDriverSession {
  private constructor(
    private readonly driver: ChildProcess,
    private readonly base: string,
    private readonly id: string,
  ) {}

  /** Starts WebKitWebDriver and, through it, the program. */
  static async start(options: DriverOptions): Promise<WebDriverSession> {
    const port = await freePort();
    // The program's own output goes through the driver; keep it when asked (VANTREL_E2E_LOG=file).
    const log = process.env.VANTREL_E2E_LOG ? openSync(process.env.VANTREL_E2E_LOG, 'a') : 'ignore';
    const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
      env: options.env,
      stdio: ['ignore', log, log],
    });
    const base = `http://127.0.0.1:${port}`;
    for (let attempt = 0; ; attempt += 1) {
      try {
        if ((await fetch(`${base}/status`)).ok) break;
      } catch {
        if (attempt > 100) throw new Error('WebKitWebDriver did not start');
      }
      await sleep(50);
    }
    const created = await request(base, 'POST', '/session', {
      capabilities: {
        alwaysMatch: {
          'webkitgtk:browserOptions': { binary: options.binary, args: options.args ?? ['--automation'] },
        },
      },
    });
    const { sessionId } = created as { sessionId: string };
    return new WebDriverSession(driver, base, sessionId);
  }

  /** Runs `body` in the page; `body` receives `done` as its last argument and must call it once. */
  async executeAsync<T>(body: string, args: unknown[] = []): Promise<T> {
    return (await request(this.base, 'POST', `/session/${this.id}/execute/async`, {
      script: body,
      args,
    })) as T;
  }

  async execute<T>(body: string, args: unknown[] = []): Promise<T> {
    return (await request(this.base, 'POST', `/session/${this.id}/execute/sync`, {
      script: body,
      args,
    })) as T;
  }

  /** Loads `url` in the current window (a browser session; the program loads its own documents). */
  async navigate(url: string): Promise<void> {
    await request(this.base, 'POST', `/session/${this.id}/url`, { url });
  }

  /** The handles of the program's windows that the driver can reach. */
  async windowHandles(): Promise<string[]> {
    return (await request(this.base, 'GET', `/session/${this.id}/window/handles`)) as string[];
  }

  /** Makes the window with `handle` the one that scripts run in. */
  async switchToWindow(handle: string): Promise<void> {
    await request(this.base, 'POST', `/session/${this.id}/window`, { handle });
  }

  /** Resizes the current window (its outer size, in CSS pixels). */
  async setWindowSize(width: number, height: number): Promise<void> {
    await request(this.base, 'POST', `/session/${this.id}/window/rect`, { width, height });
  }

  /** Waits until the page's bridge is ready. */
  async waitForBridge(): Promise<void> {
    // A loaded machine can take a while to start the web process.
    for (let attempt = 0; attempt < 600; attempt += 1) {
      try {
        if (await this.execute<boolean>('return typeof window.__vantrel === "object";')) return;
      } catch {
        // the document is still loading
      }
      await sleep(50);
    }
    throw new Error('the document never exposed its bridge');
  }

  /** Calls a command through the document's bridge: {ok} or {error}. */
  async invoke(name: string, args: Record<string, unknown> = {}): Promise<{ ok?: unknown; error?: string }> {
    return this.executeAsync(
      `const [name, args, done] = arguments;
       window.__vantrel.invoke(name, args).then((ok) => done({ ok }), (e) => done({ error: e.message }));`,
      [name, args],
    );
  }

  async close(): Promise<void> {
    try {
      await request(this.base, 'DELETE', `/session/${this.id}`);
    } catch {
      // the program may be gone already
    }
    this.driver.kill();
  }
}

async function request(base: string, method: string, path: string, body?: unknown): Promise<unknown> {
  const response = await fetch(base + path, {
    method,
    headers: { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const json = (await response.json()) as { value: unknown };
  if (!response.ok) {
    const failure = json.value as { error?: string; message?: string };
    throw new Error(`WebDriver ${method} ${path}: ${failure.error} ${failure.message}`);
  }
  return json.value;
}
