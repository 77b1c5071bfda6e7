import { tagNum, type Entity } from '../model/entity';
import { isMine, ownerOf, type EventLog } from './deck-events';
import type { GameModel } from '../model/game-model';
import { bracketId, numeric } from '../log/line-text';

export interface AttackBlock {
  depth: number;
  /** The attacker is the user's minion. */
  myMinion: boolean;
  /** That minion's attack already dealt 3 or more damage once. */
  dealt3: boolean;
}

export interface PlayBlock {
  depth: number;
  /** 0 when the play has no target. */
  targetId: number;
}

const MANA_TAGS = new Set(['RESOURCES_USED', 'RESOURCES', 'TEMP_RESOURCES']);

/**
 * Turns what happens on the board of a deck game into events: attacks, hero powers, plays, draws,
 * enemy deaths, the user's turns and mana, damage to the enemy hero. Keeps the per-turn counters.
 */
export class ActionEvents {
  attackBlock: AttackBlock | null = null;
  playBlock: PlayBlock | null = null;
  myPlaysThisTurn = 0;
  myDrawsThisTurn = 0;
  manaOutEmitted = false;
  /** The enemy hero lost health or armor during the user's current turn. */
  oppDamagedThisTurn = false;
  /** ... during the user's previous turn. */
  oppDamagedLastTurn = false;

  constructor(
    private readonly match: GameModel,
    private readonly log: EventLog,
  ) {}

  onBlockStart(type: string, entity: Entity, depth: number, targetText: string): void {
    if (type === 'ATTACK') this.attackStarts(entity, depth, targetText);
    else if (type === 'PLAY') {
      const targetId = bracketId(targetText, 0, targetText.length);
      this.playBlock = { depth, targetId: targetId === -1 ? 0 : targetId };
      if (entity.tags.get('CARDTYPE') === 'HERO_POWER' && isMine(this.match, entity)) {
        this.log.make({ kind: 'heroPower' });
      }
    }
  }

  private attackStarts(attacker: Entity, depth: number, targetText: string): void {
    const match = this.match;
    const target = this.targetOf(targetText);
    const attackerMine = isMine(match, attacker);
    const attackerMinion = attacker.tags.get('CARDTYPE') === 'MINION';
    if (target && attackerMine && !isMine(match, target)) {
      this.log.make({
        kind: 'attack',
        attackerMinion,
        attackerAlive: tagNum(attacker, 'HEALTH') - tagNum(attacker, 'DAMAGE') >= 1,
        defenderHero: target.tags.get('CARDTYPE') === 'HERO',
        defenderDivineShield: tagNum(target, 'DIVINE_SHIELD') === 1,
        otherTargets: this.anotherTarget(attacker, target),
        ...match.boards,
      });
    }
    this.attackBlock = { depth, myMinion: attackerMine && attackerMinion, dealt3: false };
  }

  private targetOf(targetText: string): Entity | undefined {
    const id = bracketId(targetText, 0, targetText.length);
    return id === -1 ? undefined : this.match.entities.get(id);
  }

  /** Some character other than these two could be attacked instead. */
  private anotherTarget(attacker: Entity, target: Entity): boolean {
    for (const e of this.match.entities.values()) {
      if (e === attacker || e === target || e.tags.get('ZONE') !== 'PLAY') continue;
      const type = e.tags.get('CARDTYPE');
      if ((type === 'MINION' || type === 'HERO') && tagNum(e, 'IMMUNE') === 0) return true;
    }
    return false;
  }

  onBlockEnd(depth: number): void {
    if (this.attackBlock?.depth === depth) this.attackBlock = null;
    if (this.playBlock?.depth === depth) this.playBlock = null;
  }

  /** A damage note: the user's attacking minion hit for 3 or more (once per attack). */
  onDamage(amount: number): void {
    const attack = this.attackBlock;
    if (!attack || !attack.myMinion || attack.dealt3 || amount < 3) return;
    attack.dealt3 = true;
    this.log.make({ kind: 'myMinionDealt3' });
  }

  onTag(entity: Entity, tag: string, value: string, old: string | undefined): void {
    if (tag === 'ZONE') this.zoneChanged(entity, value, old);
    else if (tag === 'CURRENT_PLAYER') this.turnChanged(entity, value, old);
    else if (MANA_TAGS.has(tag)) this.manaChanged(entity, value, old);
    else if (tag === 'DAMAGE' || tag === 'ARMOR') this.heroHurt(entity, tag, value, old);
  }

  private zoneChanged(entity: Entity, value: string, old: string | undefined): void {
    const match = this.match;
    if (old === 'HAND' && (value === 'PLAY' || value === 'SECRET') && isMine(match, entity)) {
      this.myPlaysThisTurn += 1;
      const cardType = entity.tags.get('CARDTYPE') ?? '';
      const played = {
        ...match.boards,
        cardType,
        playedThisTurn: this.myPlaysThisTurn,
        turnsInHand: tagNum(entity, 'NUM_TURNS_IN_HAND'),
      };
      this.log.make({ kind: 'cardPlayed', ...played });
      if (cardType === 'MINION') {
        this.log.make({ kind: 'minionPlayed', ...played, dormant: tagNum(entity, 'DORMANT') === 1 });
      } else if (cardType === 'SPELL') {
        const target = this.playBlock ? match.entities.get(this.playBlock.targetId) : undefined;
        this.log.make({
          kind: 'spellPlayed',
          ...played,
          targetMinion: target?.tags.get('CARDTYPE') === 'MINION',
        });
      }
    } else if (old === 'DECK' && value === 'HAND' && isMine(match, entity)) {
      this.myDrawsThisTurn += 1;
      this.log.make({ kind: 'myDraw', drawnThisTurn: this.myDrawsThisTurn });
    } else if (
      old === 'PLAY' &&
      value === 'GRAVEYARD' &&
      entity.tags.get('CARDTYPE') === 'MINION' &&
      ownerOf(match, entity) === match.opponentPlayerId
    ) {
      this.log.make({
        kind: 'oppMinionDied',
        ...match.boards,
        turnsSincePlayed: this.turnsSincePlayed(entity),
      });
    }
  }

  private turnsSincePlayed(entity: Entity): number | null {
    const order = this.match.playedOrder;
    for (let i = order.length - 1; i >= 0; i--) {
      if (order[i]!.id === entity.id) return this.match.currentTurn - order[i]!.turn;
    }
    return null;
  }

  private turnChanged(entity: Entity, value: string, old: string | undefined): void {
    if (value === old) return;
    const match = this.match;
    if (entity === match.me) {
      if (value === '1') {
        this.myPlaysThisTurn = 0;
        this.myDrawsThisTurn = 0;
        this.manaOutEmitted = false;
        this.oppDamagedThisTurn = false;
      } else if (old === '1') {
        this.oppDamagedLastTurn = this.oppDamagedThisTurn;
        this.log.make({ kind: 'myTurnEnd', manaLeft: match.manaOf(entity), ...match.boards });
      }
    } else if (value === '1' && this.isOpponentPlayer(entity)) {
      this.log.make({
        kind: 'oppTurnStart',
        ...match.boards,
        iPlayedCards: this.myPlaysThisTurn > 0,
        oppDamagedLastTurn: this.oppDamagedLastTurn,
      });
    }
  }

  private isOpponentPlayer(entity: Entity): boolean {
    const playerId = this.match.playerIdOf(entity);
    return playerId !== null && playerId === this.match.opponentPlayerId;
  }

  private manaChanged(entity: Entity, value: string, old: string | undefined): void {
    const match = this.match;
    if (value === old || this.manaOutEmitted || entity !== match.me) return;
    if (entity.tags.get('CURRENT_PLAYER') !== '1' || match.manaOf(entity) !== 0) return;
    this.manaOutEmitted = true;
    this.log.make({ kind: 'myManaOut', manaLeft: 0, ...match.boards });
  }

  private heroHurt(entity: Entity, tag: string, value: string, old: string | undefined): void {
    const match = this.match;
    const change = numeric(value) - numeric(old);
    if (tag === 'DAMAGE' ? change <= 0 : change >= 0) return;
    if (entity.tags.get('CARDTYPE') !== 'HERO' || tagNum(entity, 'IMMUNE') !== 0) return;
    if (ownerOf(match, entity) !== match.opponentPlayerId) return;
    if (match.me?.tags.get('CURRENT_PLAYER') === '1') this.oppDamagedThisTurn = true;
    if (tag === 'DAMAGE') this.log.make({ kind: 'oppHeroDamaged' });
  }

  reset(): void {
    this.attackBlock = null;
    this.playBlock = null;
    this.myPlaysThisTurn = 0;
    this.myDrawsThisTurn = 0;
    this.manaOutEmitted = false;
    this.oppDamagedThisTurn = false;
    this.oppDamagedLastTurn = false;
  }
}
