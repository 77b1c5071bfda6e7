import { exposeBridge } from '../ui/bridge/expose';
import { startDocument } from '../ui/app/start';
import OverlayRoot from '../ui/app/OverlayRoot.vue';

exposeBridge();
// Overlay screens register here by window label (registerOverlayScreen from ui/app/overlay-screens)
// before the document starts.
startDocument(OverlayRoot);
