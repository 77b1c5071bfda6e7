// The work the main window runs for the whole program, started once per run by its first user: the
// greeting, the game window and log-settings watches, the reporters, the history recorder and the feed of
// the game's logs that drives them. The service's documents are refreshed by the document's start-up.
import { computed } from 'vue';
import { gameWindow } from '../app/game-window';
import { createHistoryRecorder, type HistoryRecorder } from '../game/bg/history/history-recorder';
import { documentFeed } from '../game/feed/document-feed';
import { createMatchReporter, type MatchReporter } from '../report/match-reporter';
import { createProfileReporter } from '../report/profile-reporter';
import { startGreeting } from '../report/greeting';
import { watchLogSettings } from './log-settings';
import type { MainServices } from './main-services-types';

let services: MainServices | null = null;

export function mainServices(): MainServices {
  if (services) return services;
  startGreeting();
  const game = gameWindow();
  const logSettings = watchLogSettings(game.running);
  const profile = createProfileReporter(game.game);
  const matches: MatchReporter = createMatchReporter(profile.ranks);
  // The feed's first cycle awaits the back end, so the recorder exists before a game can be over.
  let history: HistoryRecorder | null = null;
  const feed = documentFeed({
    onGameOver(finished, logPath) {
      void matches.report(finished, logPath);
      profile.afterMatch();
      void history?.record(finished, logPath);
    },
    onDeckGameOver: (finished, logPath) => void matches.reportDeckGame(finished, logPath),
  });
  history = createHistoryRecorder(
    computed(() => game.game.value !== null),
    feed.inMatch,
  );
  services = {
    feed,
    game,
    logRestartNeeded: logSettings.restartNeeded,
    logSettingsError: logSettings.error,
    matchError: matches.error,
    profileError: profile.error,
    rankError: profile.rankError,
    historyError: history.error,
  };
  return services;
}
