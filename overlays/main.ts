import { exposeBridge } from '../ui/bridge/expose';
import { exposeAppData } from '../ui/app/expose-data';
import { startDocument } from '../ui/app/start';
import { exposeOverlayFeed } from '../ui/game/feed/expose';
import OverlayRoot from '../ui/app/OverlayRoot.vue';
import { registerOverlayScreen } from '../ui/app/overlay-screens';
import { exposeOverlayFramework } from './framework/expose';
import { fadeUnderOppBoard } from './framework/oppboard-fade';

exposeBridge();
exposeOverlayFeed();
exposeAppData();
exposeOverlayFramework();
// Each window label's screen; a screen's code loads only in its own window.
registerOverlayScreen('overlay', () => import('./screens/OverlayScreen.vue'));
registerOverlayScreen('board', () => import('./screens/BoardScreen.vue'));
registerOverlayScreen('lobby', () => import('./screens/LobbyScreen.vue'));
registerOverlayScreen('history', () => import('./screens/HistoryScreen.vue'));
registerOverlayScreen('combat', () => import('./screens/CombatScreen.vue'));
registerOverlayScreen('oppboard', () => import('./screens/OppBoardScreen.vue'));
registerOverlayScreen('turn', () => import('./screens/TurnScreen.vue'));
registerOverlayScreen('damage-me', () => import('./screens/DamageScreen.vue'));
registerOverlayScreen('damage-opponent', () => import('./screens/DamageScreen.vue'));
registerOverlayScreen('buff-*', () => import('./screens/BuffScreen.vue'));
fadeUnderOppBoard();
void startDocument(OverlayRoot);
