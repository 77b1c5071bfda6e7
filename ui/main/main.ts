import { exposeBridge } from '../bridge/expose';
import { exposeService } from '../service/expose';
import { exposeAppData } from '../app/expose-data';
import { startDocument } from '../app/start';
import MainPlaceholder from '../app/MainPlaceholder.vue';

exposeBridge();
exposeService();
exposeAppData();
void startDocument(MainPlaceholder);
