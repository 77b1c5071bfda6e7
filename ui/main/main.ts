import { exposeBridge } from '../bridge/expose';
import { exposeService } from '../service/expose';
import { exposeAppData } from '../app/expose-data';
import { startDocument } from '../app/start';
import MainPlaceholder from '../app/MainPlaceholder.vue';
import { startHistoryRecorder } from '../game/bg/history/main-recorder';

exposeBridge();
exposeService();
exposeAppData();
void startDocument(MainPlaceholder).then(() => startHistoryRecorder());
