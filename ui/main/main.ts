import { defineComponent, h, provide, ref } from 'vue';
import { exposeBridge } from '../bridge/expose';
import { exposeService } from '../service/expose';
import { exposeAppData } from '../app/expose-data';
import { gameWindow } from '../app/game-window';
import { startDocument } from '../app/start';
import { startHistoryRecorder } from '../game/bg/history/main-recorder';
import { watchLogSettings } from './log-settings';
import MainRoot from './MainRoot.vue';
import { MAIN_SERVICES, type MainServices } from './main-services-types';

/** The main window's running work as far as it is built: the game watch, the log settings, the history. */
function localServices(): MainServices {
  const game = gameWindow();
  const logSettings = watchLogSettings(game.running);
  const history = startHistoryRecorder();
  return {
    feed: history.feed,
    game,
    logRestartNeeded: ref(false),
    logSettingsError: logSettings.error,
    matchError: ref(''),
    profileError: ref(''),
    rankError: ref(''),
    historyError: history.recorder.error,
  };
}

const Root = defineComponent({
  setup() {
    provide(MAIN_SERVICES, localServices());
    return () => h(MainRoot);
  },
});

exposeBridge();
exposeService();
exposeAppData();
void startDocument(Root);
