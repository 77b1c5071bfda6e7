// The combat corpus: every combat of a recorded Battlegrounds game as the tracker snapshots it at its first
// attack, with what the log shows happened after it: each attack with the boards before it and its target,
// the minions that died and were summoned, the boards at the end, the outcome and the damage dealt.
import { BgTracker } from '../../../ui/game/bg/bg-tracker';
import type { CombatSnapshot } from '../../../ui/game/bg/combat-snapshot';
import { MatchTracker } from '../../../ui/game/match-tracker';
import { tagNum, type Entity } from '../../../ui/game/model/entity';
import type { Outcome } from '../fight';

/** A minion as the log shows it at one moment. */
export interface LoggedMinion {
  id: number;
  cardId: string;
  attack: number;
  health: number;
  divineShield: boolean;
  taunt: boolean;
  reborn: boolean;
}

/** Both boards at one moment: index 0 the user's, 1 the opponent's. */
export type LoggedBoards = [LoggedMinion[], LoggedMinion[]];

export interface LoggedAttack {
  /** Line number (1-based) of the ATTACK block. */
  line: number;
  attacker: number;
  /** The attacker's side: 0 the user, 1 the opponent. */
  side: number;
  /** The target's entity id (0 when the log named none). */
  defender: number;
  /** The boards just before the attack. */
  before: LoggedBoards;
}

/** A minion that entered or left the board during the combat. */
export interface LoggedChange {
  line: number;
  id: number;
  cardId: string;
  side: number;
}

export interface LoggedEnd {
  /** Line of the winning hero's attack, or of the next turn when nobody won. */
  line: number;
  outcome: Outcome;
  /** The winning hero's attack; 0 on a tie, null when the log shows no hero attack after a win. */
  damage: number | null;
  /** The survivors. */
  boards: LoggedBoards;
}

export interface CorpusCombat {
  /** The log's file name. */
  game: string;
  /** The game entity's TURN of the combat. */
  turn: number;
  /** Line of the first attack, where the snapshot was taken. */
  line: number;
  snapshot: CombatSnapshot;
  /** Entity ids of the snapshot's minions, by side and board order. */
  ids: [number[], number[]];
  attacks: LoggedAttack[];
  summons: LoggedChange[];
  deaths: LoggedChange[];
  end: LoggedEnd;
}

interface Running {
  turn: number;
  combat: Omit<CorpusCombat, 'end'> | null;
  end: LoggedEnd | null;
  /** The boards after the last top-level block of the combat. */
  latest: LoggedBoards | null;
  /** The attack whose target is still to come. */
  awaitingTarget: LoggedAttack | null;
}

/** The Battlegrounds tracker, recording besides what each combat of the user's did. */
class CorpusTracker extends BgTracker {
  line = 0;
  readonly combats: CorpusCombat[] = [];
  private running: Running | null = null;
  private game = '';

  start(game: string): void {
    this.game = game;
  }

  override afterTag(entity: Entity, tag: string, value: string, old: string | undefined): void {
    super.afterTag(entity, tag, value, old);
    const match = this.match;
    if (tag === 'TURN' && entity.id === match.gameEntityId) {
      this.close();
      const turn = tagNum(entity, 'TURN');
      if (turn > 0 && turn % 2 === 0) {
        this.running = { turn, combat: null, end: null, latest: null, awaitingTarget: null };
      }
      return;
    }
    const running = this.running;
    const combat = running?.combat;
    if (!running || !combat || running.end) return;
    if (tag === 'PROPOSED_DEFENDER' && entity.id === match.gameEntityId && value !== '0') {
      if (running.awaitingTarget) running.awaitingTarget.defender = Number(value);
      running.awaitingTarget = null;
      return;
    }
    if (tag !== 'ZONE' || entity.tags.get('CARDTYPE') !== 'MINION') return;
    const side = this.sideOf(entity);
    if (side < 0) return;
    const change = { line: this.line, id: entity.id, cardId: entity.cardId, side };
    if (value === 'PLAY' && old !== 'PLAY') combat.summons.push(change);
    else if (old === 'PLAY' && value === 'GRAVEYARD') combat.deaths.push(change);
  }

  override attack(attacker: Entity | undefined, attackerText: string): void {
    super.attack(attacker, attackerText);
    const running = this.running;
    if (!running || !attacker) return;
    // the winner's hero strikes once a board is empty; its attack is the damage dealt
    if (running.end && attacker.tags.get('CARDTYPE') === 'HERO') {
      running.end.damage = tagNum(attacker, 'ATK');
      return;
    }
    if (running.end) return;
    const snapshot = this.combat.record?.snapshot;
    if (!snapshot) return;
    const boards = this.boards();
    if (!running.combat) {
      running.combat = {
        game: this.game,
        turn: running.turn,
        line: this.line,
        snapshot,
        ids: [boards[0].map((m) => m.id), boards[1].map((m) => m.id)],
        attacks: [],
        summons: [],
        deaths: [],
      };
    }
    const side = this.sideOf(attacker);
    if (attacker.tags.get('CARDTYPE') === 'HERO') {
      running.end = {
        line: this.line,
        outcome: side === 0 ? 'win' : 'loss',
        damage: tagNum(attacker, 'ATK'),
        boards,
      };
      return;
    }
    if (running.end) return;
    const attack: LoggedAttack = {
      line: this.line,
      attacker: attacker.id,
      side,
      defender: 0,
      before: boards,
    };
    running.combat.attacks.push(attack);
    running.awaitingTarget = attack;
  }

  /** A block closes; the model still counts it open. */
  override blockEnd(): void {
    super.blockEnd();
    const running = this.running;
    if (this.match.blockDepth !== 1 || !running?.combat || running.end) return;
    const boards = this.boards();
    running.latest = boards;
    const [mine, theirs] = [boards[0].length > 0, boards[1].length > 0];
    if (mine && theirs) return;
    // a board is empty: the combat is over, the hero's strike may follow
    running.end = {
      line: this.line,
      outcome: mine ? 'win' : theirs ? 'loss' : 'tie',
      damage: mine || theirs ? null : 0,
      boards,
    };
  }

  override gameEnded(): void {
    this.close();
    super.gameEnded();
  }

  /** The combat running when its turn is over: a tie when no hero struck. */
  close(): void {
    const running = this.running;
    this.running = null;
    if (!running?.combat) return;
    const end = running.end ?? {
      line: this.line,
      outcome: 'tie',
      damage: 0,
      boards: running.latest ?? running.combat.attacks.at(-1)?.before ?? [[], []],
    };
    this.combats.push({ ...running.combat, end });
  }

  /** 0 for the user's minions, 1 for the opponent's, -1 for anyone else's. */
  private sideOf(entity: Entity): number {
    const controller = tagNum(entity, 'CONTROLLER');
    if (controller === this.match.myPlayerId) return 0;
    return controller === this.match.playerIdOf(this.match.dummy) ? 1 : -1;
  }

  private boards(): LoggedBoards {
    const match = this.match;
    const of = (playerId: number | null): LoggedMinion[] =>
      this.combat.board(playerId).map((e) => ({
        id: e.id,
        cardId: e.cardId,
        attack: tagNum(e, 'ATK'),
        health: tagNum(e, 'HEALTH') - tagNum(e, 'DAMAGE'),
        divineShield: tagNum(e, 'DIVINE_SHIELD') > 0,
        taunt: tagNum(e, 'TAUNT') > 0,
        reborn: tagNum(e, 'REBORN') > 0,
      }));
    return [of(match.myPlayerId), of(match.playerIdOf(match.dummy))];
  }
}

/** The combats of one log, given as its lines (without line terminators) and its file name. */
export function extractCombats(game: string, lines: readonly string[]): CorpusCombat[] {
  let tracker!: CorpusTracker;
  const match = new MatchTracker({
    bg: (model) => {
      tracker = new CorpusTracker(model);
      return tracker;
    },
  });
  tracker.start(game);
  for (let i = 0; i < lines.length; i++) {
    tracker.line = i + 1;
    match.feed(lines[i]!);
  }
  tracker.close();
  return tracker.combats;
}
