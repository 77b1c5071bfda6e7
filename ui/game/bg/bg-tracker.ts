import { BgCombat } from './bg-combat';
import { tavernTribes } from './bg-lobby';
import { isForeignHero, placeOf, userHero, userTurn } from './bg-read';
import { bgState, boardMinions, tavernView } from './bg-state';
import { TavernHistories } from './bg-taverns';
import type { BgState, BoardMinion, FinishedBgGame, TavernView } from './bg-types';
import { tagNum, type Entity } from '../model/entity';
import { numeric } from '../log/line-text';
import type { GameModel, GameObserver } from '../model/game-model';

/**
 * Follows a Battlegrounds game through the model: the tag changes, attacks and tavern moments. It
 * answers the view `state()` and the finished games, and runs while the game may be Battlegrounds
 * (its type not known yet, or a Battlegrounds type).
 */
export class BgTracker implements GameObserver {
  /** Minion tribes seen in the tavern. */
  readonly lobby = new Set<string>();
  /** The user's place, fixed when the game ends or is left. */
  finalPlacement: number | null = null;
  /** Hero entity id -> when its leaderboard place last changed (only the order counts). */
  readonly placeSeq = new Map<number, number>();
  private seq = 0;
  /** The user's board and tavern when the user's last recruit turn ended. */
  lastBoard: BoardMinion[] = [];
  lastTavern: TavernView | null = null;
  /** The entity id of the user's own hero (0: none yet). */
  ownHeroId = 0;
  readonly combat: BgCombat;
  readonly taverns = new TavernHistories();
  private readonly finished: FinishedBgGame[] = [];

  constructor(protected readonly match: GameModel) {
    this.combat = new BgCombat(match, () => this.myHero());
  }

  follows(gameType: string | null): boolean {
    return gameType === null || gameType.startsWith('GT_BATTLEGROUNDS');
  }

  /** A new game began: clear this half's per-game fields (its finished-game queue stays). */
  reset(): void {
    this.lobby.clear();
    this.finalPlacement = null;
    this.placeSeq.clear();
    this.lastBoard = [];
    this.lastTavern = null;
    this.ownHeroId = 0;
    this.combat.reset();
    this.taverns.clear();
  }

  state(): BgState {
    return bgState(this, this.match);
  }

  /** Returns and empties the queue of finished games. */
  takeFinished(): FinishedBgGame[] {
    return this.finished.splice(0);
  }

  /** The user's own hero, also while the teammate fights in duos. */
  myHero(): Entity | undefined {
    return userHero(this.match, this.ownHeroId);
  }

  /** `setTag` steps 1 to 5, before the new value is stored; `old` is the value it replaces. */
  beforeTag(entity: Entity, tag: string, value: string, old: string | undefined): void {
    const match = this.match;
    switch (tag) {
      case 'ZONE':
        if (old === 'PLAY' && value === 'GRAVEYARD') this.combat.onLeavePlay(entity);
        else if (old !== 'PLAY' && value === 'PLAY') this.combat.onEnterPlay(entity);
        break;
      case 'CONTROLLER':
        if (value !== old && entity.tags.get('ZONE') === 'PLAY') this.combat.onEnterPlay(entity);
        break;
      case 'COPIED_FROM_ENTITY_ID':
        this.combat.onCopy(numeric(value));
        break;
      case 'CURRENT_PLAYER':
        if (old === '1' && value === '0' && entity === match.me) this.endOfMyTurn(entity);
        break;
      case 'BACON_CURRENT_COMBAT_PLAYER_ID': {
        const fighter = numeric(value);
        if (!match.duo || fighter === 0 || fighter === numeric(old)) break;
        if (entity === match.me) this.combat.onFighter('me', fighter);
        else if (entity === match.dummy) this.combat.onFighter('opponent', fighter);
        break;
      }
      case '3533':
        // logged by number only; 1 -> 0 when the combat's boards are laid out
        if (old === '1' && value === '0' && entity.id === match.gameEntityId) this.combat.keepOpponentBoard();
        break;
      case 'PLAYER_TECH_LEVEL':
      case 'PLAYER_TRIPLES':
        if (value !== old && entity.tags.get('CARDTYPE') === 'HERO')
          this.taverns.track(entity, tag, value, userTurn(match));
        break;
    }
  }

  /** `setTag` steps 9 to 12, after the new value is stored. */
  afterTag(entity: Entity, tag: string, value: string, _old: string | undefined): void {
    const match = this.match;
    if (this.combat.record && entity === match.dummy) this.combat.onDummyTag(tag);
    switch (tag) {
      case 'PLAYER_LEADERBOARD_PLACE':
        this.placeSeq.set(entity.id, ++this.seq);
        break;
      case 'HERO_ENTITY': {
        if (entity !== match.me) break;
        const hero = match.entities.get(numeric(value));
        if (hero && !isForeignHero(hero, match.myPlayerId)) this.ownHeroId = hero.id;
        break;
      }
      case 'TURN':
        if (entity.id === match.gameEntityId) this.combat.onTurn(numeric(value));
        break;
    }
  }

  /** An ATTACK block is about to open. */
  attack(attacker: Entity | undefined, _attackerText: string): void {
    this.combat.onAttack(attacker);
  }

  // Nothing in Battlegrounds reads these.
  blockStart(): void {}
  blockEnd(): void {}
  damage(_amount: number): void {}
  deckShuffled(): void {}
  shown(): void {}

  /** The game listed its pending power: a moment to read the lobby's tribes from the tavern. */
  powerListed(): void {
    const me = this.match.me;
    const tavernPlayerId = this.match.bobPlayerId;
    if (!me || tavernPlayerId === null || me.tags.get('CURRENT_PLAYER') !== '1') return;
    for (const tribe of tavernTribes(this.match, tavernPlayerId)) this.lobby.add(tribe);
  }

  /** Game-end steps 1 to 3: end the combat record, fix the final placement, queue the finished game. */
  gameEnded(): void {
    this.combat.end();
    this.finalPlacement = this.myFinalPlacement();
    this.finish(false);
  }

  /** The game left the game screen before its end: record it as left, and the view shows it over. */
  abandon(): void {
    const match = this.match;
    const view = this.state();
    if (
      !view.active ||
      match.spectating ||
      match.gameEntity?.tags.get('STATE') === 'COMPLETE' ||
      view.phase === 'over' ||
      view.phase === 'hero-select' ||
      view.hero === null
    )
      return;
    this.combat.end();
    this.finalPlacement = this.myFinalPlacement() ?? view.placement;
    this.finish(true);
    match.abandon();
  }

  private finish(abandoned: boolean): void {
    const match = this.match;
    const view = this.state();
    if (!view.active || match.spectating || view.hero === null) return;
    this.finished.push({
      duo: match.duo,
      rated: match.rated,
      hero: view.hero,
      placement: this.finalPlacement,
      board: [...this.lastBoard],
      turns: view.turn,
      lobbyTribes: view.lobbyTribes,
      endTime: match.now,
      build: match.build,
      abandoned,
    });
  }

  private endOfMyTurn(me: Entity): void {
    const match = this.match;
    this.lastBoard = boardMinions(match);
    this.lastTavern = tavernView(match, me);
    const myPlayerId = match.myPlayerId;
    if (match.duo && myPlayerId !== null)
      this.combat.seenBoards.set(myPlayerId, { side: this.combat.mySide(), turn: userTurn(match) });
  }

  /** The place of the user's hero (or another hero of the user's) whose place changed last. */
  private myFinalPlacement(): number | null {
    const match = this.match;
    const hero = this.myHero();
    const myPlayerId = match.myPlayerId;
    let last: Entity | undefined;
    let lastSeq = -1;
    for (const [id, seq] of this.placeSeq) {
      const e = match.entities.get(id);
      if (!e || seq <= lastSeq) continue;
      if (e === hero || (myPlayerId !== null && tagNum(e, 'PLAYER_ID') === myPlayerId)) {
        last = e;
        lastSeq = seq;
      }
    }
    return last ? placeOf(last) : null;
  }
}
