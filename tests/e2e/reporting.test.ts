// The reports of finished games through the program's outbox, against the service double: games that end
// while the service is down reach it once it is up, in order, once each; a program that starts again and
// reads the whole log again adds no second copy; a report queued by a program killed before it could
// send it is sent once by the next start. No account is signed in: the reports go out anonymously.
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { shortRatedGames } from '../../tools/demo/stage';
import type { ReportRequest } from '../../tools/service-double/server';
import { useDemoStage } from './demo-stage';
import { waitFor } from './program';

const demo = useDemoStage({ name: 'reporting' });

/** The heroes of the three short games, in the order they are played. */
const HEROES = ['TB_BaconShop_HERO_40', 'TB_BaconShop_HERO_36', 'TB_BaconShop_HERO_01'];

interface Queued {
  kind: string;
  report: { hero: string; endedAt: string; installId?: string };
}

/** The outbox as the program keeps it in its settings store; null before it has written it. */
function outbox(): Queued[] | null {
  const file = join(demo.settingsFolder, 'vantrel.reports.outbox.json');
  return existsSync(file) ? (JSON.parse(readFileSync(file, 'utf8')) as Queued[]) : null;
}

const heroOf = (request: ReportRequest) => (request.body as { hero: string }).hero;
/** A report is the same game as another when its hero and end time are. */
const gameOf = (report: unknown) => {
  const { hero, endedAt } = report as { hero: string; endedAt: string };
  return `${hero} ${endedAt}`;
};
/** Report requests the double answered (taken: 201, a repeat it dropped: 200). */
const answered = (answer: number) =>
  demo.stage.double.reportRequests.filter((sent) => sent.answer === answer);

describe('game reports through the outbox', () => {
  it('sends three games that ended while the service was down once each, in order, when it is up', async () => {
    const double = demo.stage.double;
    double.reportFault = 'down';
    await demo.startProgram();
    await demo.stage.play(shortRatedGames());

    const queued = await waitFor(
      () => (outbox()?.length === 3 ? outbox() : null),
      'the three reports queued in the outbox',
      60000,
    );
    expect(queued!.map((item) => [item.kind, item.report.hero])).toEqual(HEROES.map((hero) => ['bg', hero]));
    // The program tried, and the double dropped every connection.
    expect(double.reportRequests.length).toBeGreaterThan(0);
    expect(double.reportRequests.every((sent) => sent.answer === 'dropped')).toBe(true);
    expect(double.reports).toEqual([]);

    double.reportFault = 'none';
    // The retry waits double after each failure, up to five minutes.
    await waitFor(() => double.reports.length >= 3, 'the three reports taken', 330000);
    await waitFor(() => outbox()?.length === 0, 'the outbox emptied');
    expect(double.reports.map((taken) => taken.report.hero)).toEqual(HEROES);
    expect(answered(201).map(heroOf)).toEqual(HEROES);
    expect(answered(200)).toEqual([]);
    // Anonymous, all under the one install id.
    const installIds = new Set(double.reports.map((taken) => taken.report.installId));
    expect(double.reports.every((taken) => taken.userId === null)).toBe(true);
    expect(installIds.size).toBe(1);
    expect([...installIds][0]).toMatch(
      /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/,
    );
  }, 600000);

  it('adds no second copy of a game when the program starts again and reads the log from its start', async () => {
    const double = demo.stage.double;
    await demo.stopProgram();
    await demo.startProgram();
    // A game played after the restart is reported after every game the new program read before it.
    const [next] = shortRatedGames();
    await demo.stage.play([{ ...next!, name: 'after-restart' }]);
    await waitFor(() => double.reports.length >= 4, 'the game after the restart taken', 120000);
    expect(double.reports.map((taken) => taken.report.hero)).toEqual([...HEROES, HEROES[0]]);
    // The double keeps one report per hero and end time: a game read again must come out with the same
    // end time, or it would be kept twice.
    const kept = double.reports.map((taken) => gameOf(taken.report));
    expect(new Set(kept).size).toBe(kept.length);
  }, 300000);

  it('sends a report queued before the program was killed once, when it starts again', async () => {
    const double = demo.stage.double;
    double.reportFault = 'down';
    const [, game] = shortRatedGames();
    await demo.stage.play([{ ...game!, name: 'before-kill' }]);
    const queued = await waitFor(
      () => outbox()?.find((item) => item.report.hero === HEROES[1] && !isKept(item)) ?? null,
      'the report queued in the outbox',
      60000,
    );
    await demo.killProgram();
    expect(outbox()).toContainEqual(queued);

    // A new game session: the next program has only its outbox to send the game from.
    await demo.stage.stopGame();
    await demo.stage.startGame();
    double.reportFault = 'none';
    const sentBefore = double.reportRequests.length;
    await demo.startProgram();
    await waitFor(() => isKept(queued!), 'the queued report taken', 120000);
    // Then one more game: by the time it is taken, anything else the new program had to send is sent.
    const [last] = shortRatedGames();
    await demo.stage.play([{ ...last!, name: 'after-kill' }]);
    await waitFor(() => double.reports.length >= 6, 'the game after the kill taken', 120000);

    const sentAfter = double.reportRequests.slice(sentBefore);
    expect(sentAfter.map((sent) => [heroOf(sent), sent.answer])).toEqual([
      [HEROES[1], 201],
      [HEROES[0], 201],
    ]);
    expect(gameOf(sentAfter[0]!.body)).toBe(gameOf(queued!.report));
  }, 300000);
});

function isKept(item: Queued): boolean {
  return demo.stage.double.reports.some((taken) => gameOf(taken.report) === gameOf(item.report));
}
