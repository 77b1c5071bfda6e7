// The combat window's state: the odds of the current combat's snapshot, computed in the worker once
// per snapshot and card table, with the Duos reserve note.
import { computed, onScopeDispose, ref, shallowRef, watch, type ComputedRef, type Ref } from 'vue';
import type { PackCard } from '../sim/cards';
import { OddsRunner, type OddsResult } from './odds-runner';
import type { CombatSnapshot, SideName } from '../../ui/game/bg/combat-snapshot';
import { t } from '../../ui/i18n';
import { errorNote } from '../../ui/service/error-note';

export const ODDS_RUNS = 5000;
export const ODDS_TIME_MS = 250;

export interface CombatOddsState {
  odds: Ref<OddsResult | null>;
  error: Ref<string>;
  /** The Duos note on the teammates' boards left out or seen earlier; "" when there is none. */
  reserveNote: ComputedRef<string>;
}

export function useCombatOdds(
  snapshot: Ref<CombatSnapshot | null>,
  cards: Ref<readonly PackCard[] | null>,
  runner: OddsRunner = new OddsRunner(),
): CombatOddsState {
  const odds = shallowRef<OddsResult | null>(null);
  const error = ref('');
  // The feed hands over a new object on every cycle: a combat is the same while its text is.
  const snapshotText = computed(() => (snapshot.value ? JSON.stringify(snapshot.value) : ''));
  let round = 0;
  watch(
    [snapshotText, cards],
    async ([text, table]) => {
      const mine = ++round;
      odds.value = null;
      error.value = '';
      if (!text || !table) {
        runner.cancel();
        return;
      }
      try {
        const result = await runner.run({
          snapshot: JSON.parse(text) as CombatSnapshot,
          cards: table,
          runs: ODDS_RUNS,
          timeMs: ODDS_TIME_MS,
        });
        if (mine === round && result) odds.value = result;
      } catch (failure) {
        if (mine === round) error.value = errorNote('errors.combat', failure);
      }
    },
    { immediate: true },
  );
  onScopeDispose(() => runner.dispose());
  return { odds, error, reserveNote: computed(() => reserveNote(snapshot.value)) };
}

export function reserveNote(snapshot: CombatSnapshot | null): string {
  const duo = snapshot?.duo;
  if (!snapshot || !duo) return '';
  const notes: string[] = [];
  for (const side of ['me', 'opponent'] as const satisfies readonly SideName[]) {
    const seen = duo[side];
    if (duo.unseen.includes(side)) notes.push(t(`combat.reserve.unseen.${side}`));
    else if (seen && seen.turn < snapshot.turn)
      notes.push(t(`combat.reserve.since.${side}`, { turn: seen.turn }));
  }
  return notes.join(' · ');
}
