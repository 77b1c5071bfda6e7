import { exposeBridge } from '../ui/bridge/expose';
import { exposeAppData } from '../ui/app/expose-data';
import { startDocument } from '../ui/app/start';
import { exposeOverlayFeed } from '../ui/game/feed/expose';
import OverlayRoot from '../ui/app/OverlayRoot.vue';
import { fadeUnderOppBoard } from './framework/oppboard-fade';

exposeBridge();
exposeOverlayFeed();
exposeAppData();
// Overlay screens register here by window label (registerOverlayScreen from ui/app/overlay-screens)
// before the document starts.
fadeUnderOppBoard();
void startDocument(OverlayRoot);
