import { tagNum } from '../model/entity';
import type { GameModel } from '../model/game-model';

const SUBSET = 'BACON_SUBSET_';

/** The pool's subset names that differ from the tribe names used elsewhere. */
const TRIBE_OF_SUBSET: ReadonlyMap<string, string> = new Map([
  ['MECH', 'MECHANICAL'],
  ['ELEMENTALS', 'ELEMENTAL'],
  ['QUILLBOAR', 'QUILBOAR'],
]);

/**
 * The lobby's tribes shown by the tavern: each pool minion in the tavern keeper's play zone that belongs
 * to exactly one subset of the minion pool names a tribe of this game. Minions of two tribes say nothing.
 */
export function tavernTribes(match: GameModel, tavernPlayerId: number): string[] {
  const tribes: string[] = [];
  for (const e of match.entities.values()) {
    if (
      e.tags.get('IS_BACON_POOL_MINION') !== '1' ||
      e.tags.get('ZONE') !== 'PLAY' ||
      tagNum(e, 'CONTROLLER') !== tavernPlayerId
    )
      continue;
    let subset: string | null = null;
    let count = 0;
    for (const [tag, value] of e.tags) {
      if (value === '1' && tag.startsWith(SUBSET)) {
        subset = tag.slice(SUBSET.length);
        count++;
      }
    }
    if (count === 1) tribes.push(TRIBE_OF_SUBSET.get(subset!) ?? subset!);
  }
  return tribes;
}
