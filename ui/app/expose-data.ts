// The settings, the cached service documents and the memory gate, reachable from the web inspector's
// console and WebDriver scripts.
import * as memory from '../service/memory-gate';
import {
  cardBase,
  cardsResource,
  featureSwitches,
  flagsResource,
  packResource,
  packStatus,
  statisticsPack,
} from '../service/service-data';
import * as overlay from '../settings/overlay-settings';

const resourceState = (resource: typeof packResource | typeof cardsResource | typeof flagsResource) => ({
  data: resource.data.value,
  error: resource.error.value,
  lastFailure: resource.lastFailure.value,
  busy: resource.busy.value,
});

export function exposeAppData(host: object = globalThis): void {
  Object.defineProperty(host, '__vantrelData', {
    value: Object.freeze({
      settings: Object.freeze({
        load: overlay.loadOverlaySettings,
        current: () => overlay.current.value,
        error: () => overlay.error.value,
        isOn: overlay.isOn,
        isChosen: overlay.isChosen,
        percent: overlay.percent,
        setOn: overlay.setOn,
        setPercent: overlay.setPercent,
        reset: overlay.reset,
      }),
      pack: () => resourceState(packResource),
      cards: () => resourceState(cardsResource),
      flags: () => resourceState(flagsResource),
      packStatus: () => packStatus.value,
      start: () => {
        statisticsPack();
        cardBase().start();
        featureSwitches();
      },
      refresh: () => Promise.all([packResource.refresh(), cardsResource.refresh(), flagsResource.refresh()]),
      memory: Object.freeze({
        enabled: memory.enabled,
        answered: memory.gateAnswered,
        open: memory.memoryOpen,
        account: memory.account,
        rating: memory.rating,
        ranks: memory.ranks,
        lobby: memory.lobby,
      }),
    }),
    configurable: false,
  });
}
