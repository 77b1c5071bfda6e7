import { exposeBridge } from '../bridge/expose';
import { startDocument } from '../app/start';
import MainPlaceholder from '../app/MainPlaceholder.vue';

exposeBridge();
startDocument(MainPlaceholder);
