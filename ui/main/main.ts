import { defineComponent, h, provide } from 'vue';
import { exposeBridge } from '../bridge/expose';
import { exposeService } from '../service/expose';
import { exposeAppData } from '../app/expose-data';
import { startDocument } from '../app/start';
import MainRoot from './MainRoot.vue';
import { mainServices } from './main-services';
import { MAIN_SERVICES } from './main-services-types';

const Root = defineComponent({
  setup() {
    provide(MAIN_SERVICES, mainServices());
    return () => h(MainRoot);
  },
});

exposeBridge();
exposeService();
exposeAppData();
void startDocument(Root);
