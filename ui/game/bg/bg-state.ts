import type { BgTracker } from './bg-tracker';
import { buffs } from './bg-buffs';
import { HERO, MINION, cardsOf, entitiesIn, heroOf, isForeignHero, placeOf, userTurn } from './bg-read';
import { opponents } from './bg-taverns';
import type { BgPhase, BgState, BoardMinion, TavernView } from './bg-types';
import { tagNum, type Entity } from '../model/entity';
import type { GameModel } from '../model/game-model';

const HAND_CARDS = new Set(['MINION', 'SPELL', 'BATTLEGROUND_SPELL']);
const SHOP_CARDS = new Set(['MINION', 'BATTLEGROUND_SPELL']);
const SKIN = /_SKIN_[A-Z0-9]+$/;

/** The Battlegrounds view of the game as it stands. */
export function bgState(bg: BgTracker, match: GameModel): BgState {
  const me = match.me;
  const myPlayerId = match.myPlayerId;
  const offeredHeroes = cardsOf(match, myPlayerId, 'HAND', HERO);
  const phase = phaseOf(match, offeredHeroes.length > 0);
  const heroEntity = bg.myHero();
  const hero = offeredHeroes.length === 0 && heroEntity?.cardId ? heroEntity.cardId : null;

  const shownHero = heroOf(match, me);
  const teammateFights = shownHero !== undefined && isForeignHero(shownHero, myPlayerId);
  const tavern = (teammateFights && bg.lastTavern) || tavernView(match, me);
  const combat = bg.combat.lastCombat;

  return {
    active: match.battlegrounds && me !== undefined,
    duo: match.duo,
    vsAi: match.vsAi,
    spectating: match.spectating,
    phase,
    shopOnScreen:
      phase === 'recruit' && match.openChoices.size === 0 && match.screen.turn === match.currentTurn,
    choosing: match.openChoices.size > 0,
    offeredTrinkets: offeredTrinkets(match),
    offeredHeroes,
    hero,
    heroBase: hero === null ? null : heroBase(hero),
    turn: userTurn(match),
    tavernTier: tavern.tavernTier,
    gold: tavern.gold,
    board: tavern.board,
    hand: tavern.hand,
    buffs: phase === 'combat' && bg.lastTavern ? bg.lastTavern.buffs : tavern.buffs,
    shop: phase === 'recruit' ? cardsOf(match, match.bobPlayerId, 'PLAY', SHOP_CARDS) : [],
    lobbyTribes: [...bg.lobby].sort(),
    placement: phase === 'over' ? bg.finalPlacement : placeOf(heroEntity),
    combat: phase !== 'over' && combat && combat.turn === match.screen.turn ? combat.snapshot : null,
    opponents: match.battlegrounds
      ? opponents(match, bg.taverns, bg.combat.opponentBoards, skippedPlayers(match))
      : [],
  };
}

/** A hero card id without its skin suffix. */
export function heroBase(hero: string): string {
  return hero.replace(SKIN, '');
}

function phaseOf(match: GameModel, heroesOffered: boolean): BgPhase {
  const complete = match.gameEntity?.tags.get('STATE') === 'COMPLETE';
  // the model knows the end before the screen has played out the last combat
  if (match.abandoned || (complete && (match.screen.over || match.screen.turn === 0))) return 'over';
  if (heroesOffered) return 'hero-select';
  return match.me?.tags.get('CURRENT_PLAYER') === '1' ? 'recruit' : 'combat';
}

/** A player's tavern: tier, gold, board, hand and buffs. */
export function tavernView(match: GameModel, player: Entity | undefined): TavernView {
  const playerId = match.playerIdOf(player);
  return {
    tavernTier: tagNum(player, 'PLAYER_TECH_LEVEL'),
    gold: player ? match.manaOf(player) : 0,
    board: cardsOf(match, playerId, 'PLAY', MINION),
    hand: cardsOf(match, playerId, 'HAND', HAND_CARDS),
    buffs: buffs(match, player),
  };
}

/** The user's board as it stands. */
export function boardMinions(match: GameModel): BoardMinion[] {
  return entitiesIn(match, match.myPlayerId, 'PLAY', MINION).map((e) => ({
    cardId: e.cardId,
    attack: tagNum(e, 'ATK'),
    health: tagNum(e, 'HEALTH') - tagNum(e, 'DAMAGE'),
  }));
}

/** Trinkets offered by an open choice, while the screen is at the game's turn. */
function offeredTrinkets(match: GameModel): string[] {
  if (match.screen.turn !== match.currentTurn) return [];
  for (const ids of match.openChoices.values()) {
    const offered = ids.map((id) => match.entities.get(id));
    if (
      offered.length > 0 &&
      offered.every(
        (e) => e !== undefined && e.cardId !== '' && e.tags.get('CARDTYPE') === 'BATTLEGROUND_TRINKET',
      )
    )
      return offered.map((e) => e!.cardId);
  }
  return [];
}

/** The user and, in duos, the teammate: not opponents. */
function skippedPlayers(match: GameModel): Set<number> {
  const skip = new Set<number>();
  if (match.myPlayerId !== null) skip.add(match.myPlayerId);
  const teammate = tagNum(match.me, 'BACON_DUO_TEAMMATE_PLAYER_ID');
  if (teammate !== 0) skip.add(teammate);
  return skip;
}
