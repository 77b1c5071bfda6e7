// The document's message catalogue: vue-i18n with the catalogue's message form and plural rules.
// The language is set once at start (it is fixed for a run); `t` serves modules and views alike.
import { createI18n, type MessageContext, type MessageFunction, type PluralizationRule } from 'vue-i18n';
import { catalogues, type MessageKey } from './catalogue';
import { LANGUAGES, languageOf, type Install, type LanguageCode } from './languages';
import { fillForm, parseMessage, pluralForm, type Params } from './message-format';

type CompiledTree = { [name: string]: CompiledTree | MessageFunction<string> };

// Each text becomes a message function ahead of use, so vue-i18n never compiles a message itself.
function compileTree(tree: object): CompiledTree {
  const compiled: CompiledTree = {};
  for (const [name, value] of Object.entries(tree)) {
    compiled[name] = typeof value === 'string' ? compileMessage(value) : compileTree(value as object);
  }
  return compiled;
}

function compileMessage(source: string): MessageFunction<string> {
  const forms = parseMessage(source);
  return (context: MessageContext<string>) => {
    const texts = forms.map((form) => fillForm(form, (name) => context.named(name)));
    return texts.length === 1 ? texts[0]! : (context.plural(texts) as string);
  };
}

const pluralRules = Object.fromEntries(
  LANGUAGES.map(({ code }): [LanguageCode, PluralizationRule] => [
    code,
    (count, forms) => pluralForm(code, count, forms),
  ]),
);

/** The vue-i18n instance; documents install it so templates can also use `$t`. */
export const i18n = createI18n({
  legacy: false,
  locale: 'ru',
  fallbackLocale: false,
  messages: Object.fromEntries(LANGUAGES.map(({ code }) => [code, compileTree(catalogues[code])])),
  pluralRules,
  missingWarn: false,
  fallbackWarn: false,
});

type Translate = (key: string, named: Params, options: { plural?: number; locale?: string }) => string;
const translate = i18n.global.t as unknown as Translate;

/** Sets the document's language; done once at start. */
export function setLanguage(code: LanguageCode): void {
  i18n.global.locale.value = code;
}

export function language(): LanguageCode {
  return i18n.global.locale.value as LanguageCode;
}

/** Locale of numbers and dates for the current language ("ru-RU", "en-US", …). */
export function locale(): string {
  return languageOf(language()).locale;
}

/** The service install of the current language. */
export function install(): Install {
  return languageOf(language()).install;
}

/**
 * The message of `key` in the current language with its placeholders filled from `params`. A plural
 * message picks its form by `count`, else by `params.count`.
 */
export function t(key: MessageKey, params: Params = {}, count?: number): string {
  return translate(key, params, count === undefined ? {} : { plural: count });
}

/** The message for a program log line: Russian when the UI is Russian, English otherwise. */
export function logText(key: MessageKey, params: Params = {}, count?: number): string {
  const options = { locale: language() === 'ru' ? 'ru' : 'en' };
  return translate(key, params, count === undefined ? options : { ...options, plural: count });
}

/** Whether the catalogue has a message under `key` (for keys built at run time, like tribe names). */
export function hasMessage(key: string): key is MessageKey {
  return i18n.global.te(key, 'ru');
}
