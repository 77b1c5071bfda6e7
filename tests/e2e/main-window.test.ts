// The main window of the real program beside the stand-in game, in Russian: its status line in each state
// of the game (in the menu, minimised, choosing a hero, in a turn, with the log cut, closed), signing in
// and out from the account panel by a code confirmed on the service double's site, and a problem report
// that reaches the double with the program's and the game's logs attached.
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { ru } from '../../ui/i18n/catalogue/ru';
import { demoGames, shortRatedGames } from '../../tools/demo/stage';
import { USERS } from '../../tools/service-double/fixtures';
import { useDemoStage } from './demo-stage';
import { documentsByLabel, waitFor } from './program';
import type { WebDriverSession } from './webdriver';

const demo = useDemoStage({ name: 'main-window', language: 'ru' });

interface Status {
  tone: string;
  title: string;
  note: string;
}

const STATUS_SCRIPT = `
const status = document.querySelector('[data-test="connection-status"]');
if (!status) return null;
const text = (test) => status.querySelector('[data-test="' + test + '"]')?.textContent.trim() ?? '';
return { tone: status.dataset.tone, title: text('status-title'), note: text('status-note') };`;

/** Which of the account panel's states shows, and its code or name. */
const ACCOUNT_SCRIPT = `
const panel = document.querySelector('[data-test="account-panel"]');
const state = panel?.querySelector('[data-state]')?.dataset.state ?? null;
const text = (test) => panel?.querySelector('[data-test="' + test + '"]')?.textContent.trim() ?? null;
return { state, code: text('link-code'), name: text('account-name') };`;

const click = (page: WebDriverSession, test: string) =>
  page.execute(`document.querySelector('[data-test="${test}"]').click(); return null;`);

/** Types `text` into a field as the user would: the value, then the input event the view listens for. */
const type = (page: WebDriverSession, test: string, text: string) =>
  page.execute(
    `const field = document.querySelector('[data-test="${test}"]');
     field.value = arguments[0];
     field.dispatchEvent(new Event('input', { bubbles: true }));
     return null;`,
    [text],
  );

/** The desktop's default browser: a script that writes down the addresses it is given. */
function installFakeBrowser(env: NodeJS.ProcessEnv): () => string[] {
  const opened = join(env.HOME!, 'opened.txt');
  const script = join(env.HOME!, 'fake-browser');
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`);
  chmodSync(script, 0o755);
  const applications = join(env.XDG_DATA_HOME!, 'applications');
  mkdirSync(applications, { recursive: true });
  writeFileSync(
    join(applications, 'vantrel-test-browser.desktop'),
    '[Desktop Entry]\nType=Application\nName=Test browser\nNoDisplay=true\n' +
      `Exec=${script} %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n`,
  );
  writeFileSync(
    join(env.XDG_CONFIG_HOME!, 'mimeapps.list'),
    '[Default Applications]\nx-scheme-handler/http=vantrel-test-browser.desktop\n' +
      'x-scheme-handler/https=vantrel-test-browser.desktop\n',
  );
  return () => (existsSync(opened) ? readFileSync(opened, 'utf8').split('\n').filter(Boolean) : []);
}

async function mainWindow(): Promise<WebDriverSession> {
  const page = demo.session ?? (await demo.startProgram());
  await page.switchToWindow((await documentsByLabel(page, ['main'], '__vantrelData')).get('main')!);
  return page;
}

const HERO_CHOICE = /GameState.DebugPrintEntityChoices\(\) - +Entities\[1\]/;
const THIRD_RECRUIT = [
  /GameState.*GameEntity tag=TURN value=5 /,
  /PowerTaskList.*GameEntity tag=STEP value=MAIN_ACTION/,
];

describe('the main window', () => {
  it('shows in its status line whether the game runs, is minimised, is in a match or has cut its log', async () => {
    const page = await mainWindow();
    const status = async (expected: Status, what: string) => {
      let last: Status | null = null;
      await waitFor(
        async () => {
          last = await page.execute<Status | null>(STATUS_SCRIPT);
          return JSON.stringify(last) === JSON.stringify(expected);
        },
        `the status ${what}`,
        30000,
      ).catch((error: Error) => {
        throw new Error(`${error.message}; it showed ${JSON.stringify(last)}`);
      });
    };
    const connected = (note: string): Status => ({ tone: 'good', title: ru.status.connected, note });

    // The game is in its menu.
    await status(connected(ru.status.connectedNote), 'connected');
    await demo.stage.gameCommand('minimize');
    await status({ tone: 'muted', title: ru.status.minimized, note: ru.status.minimizedNote }, 'minimised');
    await demo.stage.gameCommand('restore');
    await status(connected(ru.status.connectedNote), 'connected again');

    // A Battlegrounds game: the hero choice, then the user's third turn (game turn 5).
    const atChoice = demo.holdAt([HERO_CHOICE]);
    const [bg] = demoGames();
    const playing = demo.stage.play([bg!]);
    await atChoice.reached;
    await status(connected(ru.status.heroSelect), 'in the hero choice');
    const atTurn = demo.holdAt(THIRD_RECRUIT);
    atChoice.release();
    await atTurn.reached;
    await status(connected(ru.status.turn.replace('{turn}', '3')), 'in turn 3');

    // The game cuts its log in the middle of the match.
    demo.stage.cutLog();
    await status({ tone: 'bad', title: ru.status.logCapped, note: ru.status.logCappedNote }, 'log cut');
    demo.pauseAt = null;
    atTurn.release();
    await demo.stage.stopGame();
    await playing;
    await status(
      { tone: 'muted', title: ru.status.notRunning, note: ru.status.notRunningNote },
      'not running',
    );

    // Started again, with a new log session: connected, the cut log left behind.
    await demo.stage.startGame();
    await status(connected(ru.status.connectedNote), 'connected to the new session');
  }, 300000);

  it('signs in by a code confirmed on the site and out again from the account panel', async () => {
    const opened = installFakeBrowser(demo.stage.programEnv);
    const double = demo.stage.double;
    // The browser is looked up when the program starts.
    await demo.stopProgram();
    const page = await mainWindow();
    const account = () =>
      page.execute<{ state: string | null; code: string | null; name: string | null }>(ACCOUNT_SCRIPT);
    await waitFor(async () => (await account()).state === 'signed-out', 'the panel signed out');

    await click(page, 'link-start');
    const shown = await waitFor(async () => {
      const now = await account();
      return now.state === 'link' && now.code ? now : null;
    }, 'the code shown');
    expect(shown!.code).toMatch(/^[A-Z0-9]{4}-[A-Z0-9]{4}$/);
    expect(double.pendingCodes('ru')).toEqual([shown!.code]);
    await waitFor(() => opened().length > 0, 'the browser to open the site');
    expect(opened()).toEqual([`${double.origin}/ru/connect`]);

    // The user types the code on the site.
    const confirmed = await fetch(`${double.origin}/ru/connect`, {
      method: 'POST',
      body: new URLSearchParams({ code: shown!.code! }),
    });
    expect(confirmed.status).toBe(200);
    const signedIn = await waitFor(async () => {
      const now = await account();
      return now.state === 'signed-in' ? now : null;
    }, 'the panel signed in');
    expect(signedIn!.name).toBe(USERS.ru.name);
    expect(((await page.invoke('token_get')).ok as string | null) ?? '').toMatch(/^ru-/);

    await click(page, 'account-disconnect');
    await waitFor(async () => (await account()).state === 'signed-out', 'the panel signed out again');
    expect(await page.invoke('token_get')).toEqual({ ok: null });
  }, 120000);

  it('sends a problem report with the program log and the game logs attached', async () => {
    const double = demo.stage.double;
    // A game in the game's newest log session, whose logs go with the report.
    await demo.stage.play([shortRatedGames()[0]!]);
    const page = await mainWindow();
    // Signed in as if earlier: the token in the Secret Service, read when the program starts.
    const token = double.issueToken('ru');
    expect(await page.invoke('token_set', { token })).toEqual({ ok: null });
    await demo.stopProgram();
    const again = await mainWindow();
    await waitFor(
      () =>
        again.execute<boolean>(
          `return document.querySelector('[data-test="account-panel"] [data-state="signed-in"]') !== null;`,
        ),
      'the account restored',
    );

    await click(again, 'feedback-open');
    await waitFor(
      () =>
        again.execute<boolean>(`return document.querySelector('[data-test="feedback-message"]') !== null;`),
      'the feedback form',
    );
    // A message of spaces alone cannot be sent.
    await type(again, 'feedback-message', '   ');
    expect(
      await again.execute<boolean>(`return document.querySelector('[data-test="feedback-send"]').disabled;`),
    ).toBe(true);
    await type(again, 'feedback-message', '  Подсказки не появились во втором матче  ');
    await type(again, 'feedback-contact', ' @laserhog ');
    await click(again, 'feedback-send');
    await waitFor(
      () => again.execute<boolean>(`return document.querySelector('[data-test="feedback-sent"]') !== null;`),
      'the thanks for the report',
      90000,
    );
    expect(
      await again.execute<string>(
        `return document.querySelector('[data-test="feedback-sent"]').textContent.trim();`,
      ),
    ).toBe(ru.feedback.sent);

    const sent = double.requests.filter((request) => request.path === '/app/feedback');
    expect(sent).toHaveLength(1);
    expect(sent[0]!.authorization).toBe(`Bearer ${token}`);
    const body = sent[0]!.body as {
      message: string;
      contact: string;
      installId: string;
      attachments: { name: string; text: string }[];
    };
    expect(body).toMatchObject({ message: 'Подсказки не появились во втором матче', contact: '@laserhog' });
    expect(body.installId).toMatch(/^[0-9a-f-]{36}$/);
    // The program's log first, then the game's logs of the newest session, whole (they are small here).
    expect(body.attachments.map((attachment) => attachment.name)).toEqual([
      'vantrel.log',
      'Power.log',
      'LoadingScreen.log',
      'Decks.log',
    ]);
    const [program, ...game] = body.attachments;
    expect(program!.text.length).toBeGreaterThan(0);
    for (const attachment of game)
      expect(attachment.text).toBe(readFileSync(join(demo.stage.logFolder, attachment.name), 'utf8'));
  }, 180000);
});
