// What every part of the hints panel reads: the pack's comps, cards and the hero's comp results, the
// lobby's minion types, the match, and the shared pins with the highlight rule.
import { computed, inject, provide, type ComputedRef, type InjectionKey } from 'vue';
import type { BgState } from '../../ui/game/bg/bg-types';
import { statisticsPack } from '../../ui/service/service-data';
import type { Comp, HeroStats, PoolCard } from './comp-lists';
import { packCards, packComps, packHeroStats } from './pack-read';
import { highlightReason, type HighlightReason, type Pins } from './pins';
import { usePins } from './pins-store';

export interface HintsContext {
  /** A pack is at hand. */
  hasPack: ComputedRef<boolean>;
  comps: ComputedRef<Comp[]>;
  cards: ComputedRef<PoolCard[]>;
  cardsById: ComputedRef<Map<string, PoolCard>>;
  /** The comps' results with the user's hero (by its base id) once it is chosen. */
  heroStats: ComputedRef<HeroStats | null>;
  /** The chosen hero's card id, null before the choice. */
  hero: ComputedRef<string | null>;
  heroBase: ComputedRef<string | null>;
  lobby: ComputedRef<string[]>;
  state: ComputedRef<BgState | null>;
  pins: ReturnType<typeof usePins>['pins'];
  pinsError: ReturnType<typeof usePins>['error'];
  editPins(change: (current: Pins) => Pins): void;
  /** Why the highlight rule would mark card `cardId` in the tavern, or null. */
  highlight(cardId: string): HighlightReason | null;
}

const KEY: InjectionKey<HintsContext> = Symbol('hints');

/** Builds the panel's context from the match and the lobby types in use and hands it to its parts. */
export function provideHints(state: () => BgState | null, lobby: () => string[]): HintsContext {
  const { pack } = statisticsPack();
  const { pins, error, edit } = usePins();
  const comps = computed(() => packComps(pack.value));
  const cards = computed(() => packCards(pack.value));
  const cardsById = computed(() => new Map(cards.value.map((card) => [card.id, card])));
  const current = computed(state);
  const hero = computed(() => {
    const now = current.value;
    if (!now?.active || now.spectating || now.phase === 'over' || now.phase === 'hero-select') return null;
    return now.hero;
  });
  const heroBase = computed(() => (hero.value === null ? null : (current.value?.heroBase ?? hero.value)));
  const context: HintsContext = {
    hasPack: computed(() => pack.value !== null),
    comps,
    cards,
    cardsById,
    heroStats: computed(() => packHeroStats(pack.value, heroBase.value)),
    hero,
    heroBase,
    lobby: computed(lobby),
    state: current,
    pins,
    pinsError: error,
    editPins: edit,
    highlight(cardId) {
      const card = cardsById.value.get(cardId);
      return highlightReason(
        { id: cardId, normalId: card?.normalId ?? null, tribes: card?.tribes ?? [] },
        pins.value as unknown as Pins,
        comps.value,
      );
    },
  };
  provide(KEY, context);
  return context;
}

export function useHints(): HintsContext {
  const context = inject(KEY);
  if (!context) throw new Error('Части панели подсказок вне панели');
  return context;
}
