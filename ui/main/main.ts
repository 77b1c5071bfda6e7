import { exposeBridge } from '../bridge/expose';
import { exposeService } from '../service/expose';
import { startDocument } from '../app/start';
import MainPlaceholder from '../app/MainPlaceholder.vue';

exposeBridge();
exposeService();
startDocument(MainPlaceholder);
