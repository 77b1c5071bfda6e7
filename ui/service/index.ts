// The service's web API, sign-in and the error rule shared by everything that talks to the service.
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
