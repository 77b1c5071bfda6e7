// The account and sign-in operations, reachable from the web inspector's console and WebDriver scripts.
import { httpRequest, openUrl } from '../bridge/http';
import { account, checking, connect, forget, restore, user } from './account';
import { getJson, request } from './api';
import * as link from './link';

export function exposeService(host: object = globalThis): void {
  Object.defineProperty(host, '__vantrelService', {
    value: Object.freeze({
      account,
      connect,
      forget,
      restore,
      user: () => user.value,
      checking: () => checking.value,
      link: Object.freeze({
        start: link.start,
        stop: link.stop,
        reopen: link.reopen,
        state: () => ({
          code: link.code.value,
          copied: link.copied.value,
          error: link.error.value,
          siteUrl: link.siteUrl.value,
        }),
      }),
      request,
      getJson,
      httpRequest,
      openUrl,
    }),
    configurable: false,
  });
}
