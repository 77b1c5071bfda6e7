import { exposeBridge } from '../bridge/expose';
import { exposeService } from '../service/expose';
import { exposeAppData } from '../app/expose-data';
import { startDocument } from '../app/start';
import MainPlaceholder from '../app/MainPlaceholder.vue';
import { mainServices } from './main-services';

exposeBridge();
exposeService();
exposeAppData();
void startDocument(MainPlaceholder).then(() => mainServices());
