// `make demo`: the program during a Battlegrounds game, with no game and no network. Starts the service
// double, the stand-in game under Wine with the demo scene in its memory, and the release program in
// private per-user folders under build/demo, then plays the recorded games into the game's logs.
//   DEMO_SPEED=N   play N times faster than recorded ("max": without waiting); 1 by default
//   VANTREL_BIN    the program to run (build/release/vantrel by default)
// Lines typed here go to the stand-in game: "move X Y", "minimize", "restore", "mode N", "rect", and
// "hover HERO" / "hover off" to put the pointer on an opponent's leaderboard tile (by hero card id, such as
// TB_BaconShop_HERO_60, player 8 of the recorded game) or take it away; the
// demo's own commands (commands.ts) stop and start the game, cut its log, play games again and make the
// game reports fail.
// Ctrl-C ends every process the demo started.
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { repoRoot, sleep } from '../../tests/e2e/program';
import { DEMO_COMMANDS_HELP, demoCommand } from './commands';
import { demoSpeed } from './log-player';
import { Stage, demoGames } from './stage';

const say = (line: string) => console.log(`[demo] ${line}`);
const demoFolder = join(repoRoot, 'build/demo');
const program = resolve(process.env.VANTREL_BIN ?? join(repoRoot, 'build/release/vantrel'));

const stage = await Stage.prepare({
  folder: join(demoFolder, 'user'),
  wineRoot: join(demoFolder, 'wine'),
  language: process.env.DEMO_LANG,
  speed: demoSpeed(process.env.DEMO_SPEED, 1),
  say,
});

let stopping: Promise<void> | null = null;
function stop(status: number): void {
  stopping ??= stage.stop().then(
    () => process.exit(status),
    (error: unknown) => {
      console.error(error);
      process.exit(1);
    },
  );
}
process.on('SIGINT', () => stop(0));
process.on('SIGTERM', () => stop(0));
process.on('SIGHUP', () => stop(0));

try {
  await stage.startGame();
  void stage.startProgram(program).then((status) => {
    say(`the program ended (${status})`);
    stop(status);
  });
  say(`per-user folders in ${join(demoFolder, 'user')}; the program log is state/org.vantrel.Vantrel/logs`);
  say(`type ${DEMO_COMMANDS_HELP}; Ctrl-C ends the demo`);
  say(
    'type "hover TB_BaconShop_HERO_60" to look at player 8\'s board on the leaderboard, "hover off" to stop',
  );
  createInterface({ input: process.stdin }).on('line', (line) => {
    if (line.trim() === '') return;
    demoCommand(stage, line, say)
      .then((answer) => answer ?? stage.gameCommand(line.trim()))
      .then(
        (answer) => say(answer.join(' ') || 'ok'),
        (error: unknown) => say(String(error)),
      );
  });
  // A moment for the program to find the game before the first game begins.
  await sleep(5000);
  await stage.play(demoGames());
  if (stopping === null) say('the games are over; the demo keeps running until Ctrl-C');
} catch (error) {
  console.error(error);
  stop(1);
}
