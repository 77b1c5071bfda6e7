// The data the deck overlays of one document share: the deck picked for the game (read from the game's
// deck log and decoded), the card base, and the mulligan guide's answer from the service.
import { computed, onScopeDispose, ref, shallowRef, watch, type ComputedRef, type Ref } from 'vue';
import { invoke } from '../../ui/bridge';
import type { DeckSide, DeckState } from '../../ui/game/deck/deck-state';
import { t } from '../../ui/i18n';
import { worthRetrying } from '../../ui/service/api';
import { mulligan } from '../../ui/service/endpoints';
import { errorNote } from '../../ui/service/error-note';
import { cardBase } from '../../ui/service/service-data';
import { isOn } from '../../ui/settings/overlay-settings';
import { decodeDeckCode, type DecodedDeck } from './deck-code';
import type { CardLookup } from './deck-rows';
import { isMulliganAnswer, type MulliganAnswer } from './mulligan';

export interface SelectedDeck extends DecodedDeck {
  name: string;
  code: string;
}

/** The deck the game's deck log names for this game. */
interface DeckPick {
  name: string;
  code: string;
}

export interface DeckSource {
  deck: Ref<DeckState | null>;
  logPath: Ref<string | null>;
}

export const STANDARD_FORMAT = 2;
export const FIRST_RETRY_MS = 2000;
export const LONGEST_RETRY_MS = 30_000;

/** The deck picked for the current game, read again for each game and each log. */
export function useSelectedDeck(source: DeckSource) {
  const deck = shallowRef<SelectedDeck | null>(null);
  const error = ref('');
  let request = 0;
  const active = computed(() => source.deck.value?.active === true);
  watch(
    [active, source.logPath],
    async ([isActive, logPath]) => {
      const mine = ++request;
      deck.value = null;
      error.value = '';
      if (!isActive || !logPath) return;
      try {
        const picked = (await invoke('selected_deck', { powerLog: logPath })) as DeckPick | null;
        if (mine !== request) return;
        if (!picked) {
          error.value = t('errors.deckNotLogged');
          return;
        }
        deck.value = { ...decodeDeckCode(picked.code), name: picked.name, code: picked.code };
      } catch (failure) {
        if (mine === request) error.value = errorNote('errors.deckRead', failure);
      }
    },
    { immediate: true },
  );
  return { deck, error };
}

/** The card base, started as soon as there is a constructed game, and its failure as shown. */
export function useDeckCards(source: DeckSource): {
  cards: ComputedRef<CardLookup>;
  error: ComputedRef<string>;
} {
  const base = cardBase();
  watch(
    () => source.deck.value !== null,
    (exists) => exists && base.start(),
    { immediate: true },
  );
  return {
    cards: computed(() => ({ byId: base.byId.value, byDbf: base.byDbf.value })),
    error: computed(() => (base.error.value ? t('common.cardsFailed', { error: base.error.value }) : '')),
  };
}

const NO_CLASS = new Set(['', 'NEUTRAL', 'INVALID', 'WHIZBANG', 'DREAM']);

/**
 * The service's keep rates for the deck against the opponent's class, asked again when the deck or a
 * class changes; a failure the service may get over is asked again after 2 s, then twice as long each
 * time, up to 30 s.
 */
export function useMulliganAnswer(
  source: DeckSource,
  deck: Ref<SelectedDeck | null>,
  cards: Ref<CardLookup>,
) {
  const answer = shallowRef<MulliganAnswer | null>(null);
  const error = ref('');
  const problem = ref('');
  let timer: ReturnType<typeof setTimeout> | null = null;
  let asked = 0;
  const cancel = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };
  // A log without class tags on the heroes: the hero card's one class in the card base.
  const classOf = (side: DeckSide | undefined): string | null => {
    if (!side) return null;
    if (side.heroClass) return side.heroClass;
    const classes = side.hero ? cards.value.byId.get(side.hero)?.classes : undefined;
    return classes?.length === 1 ? classes[0]! : null;
  };
  const key = computed(() =>
    JSON.stringify([
      deck.value?.code ?? null,
      classOf(source.deck.value?.me),
      classOf(source.deck.value?.opponent),
    ]),
  );

  function ask(mine: number, code: string, heroClass: string, vs: string | null, delay: number): void {
    mulligan<unknown>(code, heroClass, vs)
      .then(
        (value) => {
          if (mine !== asked) return;
          if (!isMulliganAnswer(value)) throw new Error('ответ муллигана не той формы');
          answer.value = value;
          error.value = '';
        },
        (failure: unknown) => {
          if (mine !== asked) return;
          error.value = errorNote('errors.mulligan', failure);
          if (!worthRetrying(failure)) return;
          timer = setTimeout(
            () => ask(mine, code, heroClass, vs, Math.min(delay * 2, LONGEST_RETRY_MS)),
            delay,
          );
        },
      )
      .catch((failure: unknown) => {
        if (mine === asked) error.value = errorNote('errors.mulligan', failure);
      });
  }

  watch(
    key,
    () => {
      cancel();
      const mine = ++asked;
      answer.value = null;
      error.value = '';
      problem.value = '';
      const picked = deck.value;
      const state = source.deck.value;
      if (!picked || !state) return;
      const heroClass = classOf(state.me) ?? '';
      if (picked.format !== STANDARD_FORMAT) problem.value = t('deck.onlyStandard');
      else if (NO_CLASS.has(heroClass)) problem.value = t('deck.noSingleClass');
      else ask(mine, picked.code, heroClass, classOf(state.opponent), FIRST_RETRY_MS);
    },
    { immediate: true },
  );
  onScopeDispose(cancel);
  return { answer, error, problem };
}

/** The opponent's window shows the played cards, or the secret helper while the opponent has secrets. */
export function opponentTrackerShown(state: DeckState | null): boolean {
  return isOn('opponent.played') || (isOn('opponent.secrets') && (state?.opponent.secrets.length ?? 0) > 0);
}
