// A Battlegrounds state for the overlays' component tests: a live solo match at the hero choice.
import type { BgState } from '../../ui/game/bg/bg-types';

export function liveState(changes: Partial<BgState> = {}): BgState {
  return {
    active: true,
    duo: false,
    vsAi: false,
    spectating: false,
    phase: 'hero-select',
    shopOnScreen: false,
    choosing: false,
    offeredTrinkets: [],
    offeredHeroes: [],
    hero: null,
    heroBase: null,
    turn: 0,
    tavernTier: 1,
    gold: 0,
    board: [],
    hand: [],
    buffs: [],
    shop: [],
    lobbyTribes: [],
    placement: null,
    combat: null,
    opponents: [],
    ...changes,
  };
}

/** Sizes the test document's window (happy-dom) as a resize of the overlay window would. */
export function setViewport(width: number, height: number): void {
  (
    window as unknown as { happyDOM: { setViewport(size: { width: number; height: number }): void } }
  ).happyDOM.setViewport({
    width,
    height,
  });
}
