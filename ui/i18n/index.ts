// Localisation: the catalogue in four languages, `t`, the language choice and the formatters.
export type { Catalogue, MessageKey } from './catalogue';
export {
  LANGUAGES,
  chooseLanguage,
  isLanguageCode,
  languageOf,
  type Install,
  type Language,
  type LanguageCode,
} from './languages';
export { hasMessage, i18n, install, language, locale, logText, setLanguage, t } from './translate';
export {
  formatCount,
  formatDateTime,
  formatDecimal,
  formatMegabytes,
  formatPercent,
  placementClass,
  tribeName,
  type PlacementClass,
} from './format';
export { languageBusy, languageError, pickLanguage } from './pick-language';
export { labelTrayMenu } from './tray-texts';
