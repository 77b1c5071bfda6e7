// The demo's own terminal commands, which put the program in each state its main window shows:
//   game stop | game start   close the stand-in game / start it again (a new log session)
//   cut                      the game cuts its Power log at its size limit
//   play [short]             play the demo's games again, or three short rated Battlegrounds games
//   reports none|down|<code> how the service double answers game reports (dropped, or an HTTP status)
// Any other line goes to the stand-in game.
import { parseReportFault } from '../service-double/server';
import { Stage, demoGames, shortRatedGames } from './stage';

export const DEMO_COMMANDS_HELP =
  '"game stop", "game start", "cut", "play [short]", "reports none|down|503"; ' +
  'other lines go to the game: "move X Y", "minimize", "restore", "rect"';

/** Runs a demo command; answers its lines, or null when the line is not one (it goes to the game). */
export async function demoCommand(
  stage: Stage,
  line: string,
  say: (line: string) => void,
): Promise<string[] | null> {
  const [word, argument, ...rest] = line.trim().split(/\s+/);
  if (rest.length > 0) return null;
  if (word === 'game' && argument === 'stop') {
    await stage.stopGame();
    return ['the game is closed'];
  }
  if (word === 'game' && argument === 'start') {
    if (stage.gameRunning) return ['the game runs already'];
    await stage.startGame();
    return ['the game runs again'];
  }
  if (word === 'cut' && argument === undefined) {
    stage.cutLog();
    return ['the Power log is cut at its size limit'];
  }
  if (word === 'play' && (argument === undefined || argument === 'short')) {
    if (!stage.gameRunning) return ['start the game first ("game start")'];
    if (stage.playing) return ['a game is being played'];
    void stage
      .play(argument === 'short' ? shortRatedGames() : demoGames())
      .catch((error: unknown) => say(String(error)));
    return ['playing'];
  }
  if (word === 'reports' && argument !== undefined) {
    const fault = parseReportFault(argument);
    if (fault === null) return ['reports none, down or an HTTP status'];
    stage.double.reportFault = fault;
    return [`game reports: ${fault}`];
  }
  return null;
}
