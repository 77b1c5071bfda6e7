// The service's web API, sign-in, the error rule shared by everything that talks to the service, the
// cached service documents and the gate to game-memory reads.
export {
  ApiError,
  conditionalGet,
  getJson,
  post,
  request,
  worthRetrying,
  type Account,
  type RequestOptions,
  type Tagged,
} from './api';
export * from './endpoints';
export { errorNote } from './error-note';
export { account, checking, connect, forget, restore, user } from './account';
export * as link from './link';
export { apiBase, languageParam, loadSites, siteAddress, sites } from './sites';
export { CachedResource, storageKey, type ResourceConfig } from './cached-resource';
export {
  cardBase,
  featureSwitches,
  packStatus,
  refreshWhenRunning,
  statisticsPack,
  type CardBaseDocument,
  type CardEntry,
  type FeatureSwitches,
  type StatisticsPack,
} from './service-data';
export * as memory from './memory-gate';
