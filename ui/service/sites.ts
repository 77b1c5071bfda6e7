// The service's two installs: their sites and API bases, the language parameter, the address the user
// is sent to.
import { shallowRef } from 'vue';
import { currentTransport, type Transport } from '../bridge';
import { fetchServiceSites, type ServiceSites } from '../bridge/http';
import { install, language, type Install, type LanguageCode } from '../i18n';

/** The sites once the back end has named them (reactive: addresses built from them follow). */
export const sites = shallowRef<ServiceSites | null>(null);

let loading: { transport: Transport; promise: Promise<ServiceSites> } | null = null;

/** The sites, asked once per document (again after a failure, or when the wire was replaced). */
export function loadSites(): Promise<ServiceSites> {
  const transport = currentTransport();
  if (loading?.transport !== transport) {
    sites.value = null;
    const promise = fetchServiceSites().then(
      (answer) => {
        if (loading?.promise === promise) sites.value = answer;
        return answer;
      },
      (error: unknown) => {
        if (loading?.promise === promise) loading = null;
        throw error;
      },
    );
    loading = { transport, promise };
  }
  return loading.promise;
}

/** The sites now, or null while they are not known yet (starts asking for them). */
export function knownSites(): ServiceSites | null {
  if (!loading || loading.transport !== currentTransport()) void loadSites().catch(() => {});
  return sites.value;
}

export function apiBase(of: ServiceSites, which: Install): string {
  return `${of[which]}/api`;
}

/** "" for Russian, else "lang=" and the language code. */
export function languageParam(code: LanguageCode = language()): string {
  return code === 'ru' ? '' : `lang=${code}`;
}

/** The user-facing site of the current language: ru, intl, or intl + "/es" and "/ja"; "" until known. */
export function siteAddress(): string {
  const known = knownSites();
  if (!known) return '';
  const code = language();
  if (install() === 'ru') return known.ru;
  return code === 'en' ? known.intl : `${known.intl}/${code}`;
}
