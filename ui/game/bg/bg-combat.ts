import { MINION, entitiesIn, heroOf, leaderboardHeroes, userTurn } from './bg-read';
import { attachments, mySide, opponentSide, playersAlive, toCombatMinion } from './bg-snapshot';
import type {
  CombatSnapshot,
  DuoReserves,
  OpponentBoard,
  SeenBoard,
  SideName,
  SnapshotMinion,
  SnapshotSide,
} from './bg-types';
import { tagNum, type Entity } from '../model/entity';
import type { GameModel } from '../model/game-model';

/** One combat phase, from its even game turn to the next turn. */
export interface CombatRecord {
  /** Both warbands at the first attack. */
  snapshot: CombatSnapshot | null;
  /** Tags set on the dummy during this combat: the only ones that are the current opponent's. */
  dummyTags: Set<string>;
  /** Player id -> minions that died before the first attack. */
  diedAtStart: Map<number, SnapshotMinion[]>;
  /** Duos: players that have fought in this combat. */
  fought: Set<number>;
  /** Duos: sides whose fighter changed since the last snapshot. */
  fresh: Set<SideName>;
  /** Entity ids that came onto a board during this combat: put or created in play, or taken over there. */
  entered: Set<number>;
  /** Entity ids of which the game set a copy aside during this combat, to put back after the fight. */
  copied: Set<number>;
  /** Player ids whose board the game's layout signal (tag 3533) kept in this combat. */
  laidOut: Set<number>;
}

export interface LastCombat {
  /** The game turn of the combat. */
  turn: number;
  snapshot: CombatSnapshot;
}

/**
 * The combats of a game: the running combat record and its snapshot, the last snapshot, and the boards
 * seen of other players (their last warband met in combat; in duos every fighter's side).
 */
export class BgCombat {
  record: CombatRecord | null = null;
  lastCombat: LastCombat | null = null;
  /** Duos: player id -> the last warband seen for that player. */
  readonly seenBoards = new Map<number, SeenBoard>();
  /** Player id -> the opponent's board when the last combat with it began. */
  readonly opponentBoards = new Map<number, OpponentBoard>();

  constructor(
    private readonly match: GameModel,
    /** The user's own hero, even while the teammate fights. */
    private readonly myHero: () => Entity | undefined,
  ) {}

  reset(): void {
    this.record = null;
    this.lastCombat = null;
    this.seenBoards.clear();
    this.opponentBoards.clear();
  }

  /** The game entity's TURN changed: an even turn is a combat. */
  onTurn(turn: number): void {
    this.record = null;
    if (turn > 0 && turn % 2 === 0) {
      this.record = {
        snapshot: null,
        dummyTags: new Set(),
        diedAtStart: new Map(),
        fought: new Set(),
        fresh: new Set(),
        entered: new Set(),
        copied: new Set(),
        laidOut: new Set(),
      };
    }
  }

  end(): void {
    this.record = null;
  }

  /** A minion leaves play; before the first attack that is a start-of-combat death. `minion` still has its old tags. */
  onLeavePlay(minion: Entity): void {
    const record = this.record;
    if (!record || record.snapshot || minion.tags.get('CARDTYPE') !== 'MINION') return;
    const source = innermostSource(this.match);
    const controller = tagNum(minion, 'CONTROLLER');
    const died = record.diedAtStart.get(controller) ?? [];
    died.push(toCombatMinion(minion, attachments(this.match), source));
    record.diedAtStart.set(controller, died);
  }

  /** An entity came onto a board: put or created in play, or taken over by another player there. */
  onEnterPlay(entity: Entity): void {
    this.record?.entered.add(entity.id);
  }

  /** An entity was made as a copy of entity `originalId`. */
  onCopy(originalId: number): void {
    if (originalId !== 0) this.record?.copied.add(originalId);
  }

  /**
   * The minions on `playerId`'s board in this combat, by position. The game lays out the opponent's
   * warband anew for each combat and sets aside a copy of each of the user's fighters; a minion still in
   * play that neither came onto the board during the combat nor was copied aside is a leftover the log
   * never took off (a tavern minion not bought, a fighter of an earlier combat), not on the board.
   * Without any copy of the user's minions (hand-written logs, other layouts) the user's side stands as
   * the zones say.
   */
  board(playerId: number | null): Entity[] {
    const minions = entitiesIn(this.match, playerId, 'PLAY', MINION);
    const record = this.record;
    if (!record) return minions;
    const fights = (minion: Entity): boolean => record.entered.has(minion.id) || record.copied.has(minion.id);
    if (playerId === this.match.myPlayerId && !minions.some((minion) => record.copied.has(minion.id)))
      return minions;
    return minions.filter(fights);
  }

  /** Duos: a side's fighter changed to player `playerId`. */
  onFighter(side: SideName, playerId: number): void {
    const record = this.record;
    if (!record) return;
    record.fresh.add(side);
    record.fought.add(playerId);
    // the dummy now stands for another opponent, whose counters start over
    if (side === 'opponent') record.dummyTags.clear();
  }

  onDummyTag(tag: string): void {
    const record = this.record;
    if (record && (!record.snapshot || record.fresh.has('opponent'))) record.dummyTags.add(tag);
  }

  /** The board of the opponent met in this combat, kept for the leaderboard when the boards are laid out. */
  keepOpponentBoard(): void {
    const match = this.match;
    const dummy = match.dummy;
    if (match.spectating || !dummy) return;
    const playerId = match.duo
      ? tagNum(dummy, 'BACON_CURRENT_COMBAT_PLAYER_ID')
      : tagNum(heroOf(match, dummy), 'PLAYER_ID');
    if (playerId === 0) return;
    this.opponentBoards.set(playerId, {
      turn: userTurn(match),
      minions: this.board(match.playerIdOf(dummy)).map((minion) =>
        toCombatMinion(minion, attachments(match)),
      ),
    });
    this.record?.laidOut.add(playerId);
  }

  /**
   * The opponent's board as the snapshot at the first attack holds it, for logs that never signal the
   * layout (tag 3533): a board kept from that signal in this combat stays.
   */
  private keepSnapshotBoard(record: CombatRecord, side: SnapshotSide): void {
    const match = this.match;
    if (match.spectating) return;
    const playerId = this.opponentId();
    if (playerId === 0 || record.laidOut.has(playerId)) return;
    this.opponentBoards.set(playerId, { turn: userTurn(match), minions: [...side.minions] });
  }

  /**
   * The player the dummy fields: its fighter in duos, else its hero's PLAYER_ID. The game's combat copy
   * of a hero may carry no PLAYER_ID; the leaderboard hero of the same card then names the player.
   */
  private opponentId(): number {
    const match = this.match;
    const dummy = match.dummy;
    if (!dummy) return 0;
    const fighter = match.duo ? tagNum(dummy, 'BACON_CURRENT_COMBAT_PLAYER_ID') : 0;
    if (fighter !== 0) return fighter;
    const hero = heroOf(match, dummy);
    const own = tagNum(hero, 'PLAYER_ID');
    if (own !== 0 || !hero?.cardId) return own;
    const owners = new Set<number>();
    for (const shown of leaderboardHeroes(match)) {
      const playerId = tagNum(shown, 'PLAYER_ID');
      if (shown.cardId === hero.cardId && playerId !== 0 && playerId !== match.myPlayerId)
        owners.add(playerId);
    }
    return owners.size === 1 ? [...owners][0]! : 0;
  }

  /** An ATTACK block: the first one of a combat takes the snapshot, after the start-of-combat effects. */
  onAttack(attacker: Entity | undefined): void {
    const record = this.record;
    const match = this.match;
    if (!record || !attacker) return;
    const first: SideName = tagNum(attacker, 'CONTROLLER') === match.myPlayerId ? 'me' : 'opponent';
    if (!record.snapshot) {
      const snapshot = this.snapshot(record, first);
      record.snapshot = snapshot;
      this.lastCombat = { turn: match.currentTurn, snapshot };
      this.keepSnapshotBoard(record, snapshot.opponent);
    } else if (record.fresh.size > 0) {
      // a new fighter in a duo: only its board is wanted, for the reserves of later combats
      const snapshot = this.snapshot(record, first);
      if (record.fresh.has('opponent')) this.keepSnapshotBoard(record, snapshot.opponent);
    }
    record.fresh.clear();
  }

  /** The user's side as it stands, for the boards seen in duos. */
  mySide(): SnapshotSide {
    return mySide(this.match, this.match.me, this.myHero(), []);
  }

  private snapshot(record: CombatRecord, first: SideName): CombatSnapshot {
    const match = this.match;
    const me = match.me;
    const dummy = match.dummy;
    const snapshot: CombatSnapshot = {
      turn: userTurn(match),
      playersAlive: playersAlive(match),
      first,
      me: mySide(
        match,
        me,
        this.myHero(),
        record.diedAtStart.get(match.myPlayerId ?? 0) ?? [],
        this.board(match.playerIdOf(me)),
      ),
      opponent: opponentSide(
        match,
        dummy,
        record.dummyTags,
        record.diedAtStart.get(match.bobPlayerId ?? 0) ?? [],
        this.board(match.playerIdOf(dummy)),
      ),
    };
    if (match.duo && me && dummy) snapshot.duo = this.reserves(record, snapshot, me, dummy);
    return snapshot;
  }

  /** Duos: the teammates waiting on each side, as last seen. */
  private reserves(record: CombatRecord, snapshot: CombatSnapshot, me: Entity, dummy: Entity): DuoReserves {
    const myFighter = tagNum(me, 'BACON_CURRENT_COMBAT_PLAYER_ID');
    const theirFighter = tagNum(dummy, 'BACON_CURRENT_COMBAT_PLAYER_ID');
    if (record.fresh.has('me') && myFighter !== 0)
      this.seenBoards.set(myFighter, { side: snapshot.me, turn: snapshot.turn });
    if (record.fresh.has('opponent') && theirFighter !== 0)
      this.seenBoards.set(theirFighter, { side: snapshot.opponent, turn: snapshot.turn });

    const myPlayerId = this.match.myPlayerId ?? 0;
    const myReserve = myFighter === myPlayerId ? tagNum(me, 'BACON_DUO_TEAMMATE_PLAYER_ID') : myPlayerId;
    const reserves: DuoReserves = { me: null, opponent: null, unseen: [] };
    const unseen: SideName[] = [];
    for (const [side, playerId] of [
      ['me', myReserve],
      ['opponent', this.teammateOf(theirFighter)],
    ] as const) {
      if (playerId === 0 || record.fought.has(playerId)) continue;
      const seen = this.seenBoards.get(playerId);
      if (seen) reserves[side] = seen;
      else unseen.push(side);
    }
    reserves.unseen = unseen;
    return reserves;
  }

  /** The other player of `playerId`'s duo team on the leaderboard, or 0. */
  private teammateOf(playerId: number): number {
    if (playerId === 0) return 0;
    const heroes = leaderboardHeroes(this.match);
    const team = tagNum(
      heroes.find((hero) => tagNum(hero, 'PLAYER_ID') === playerId),
      'BACON_DUO_TEAM_ID',
    );
    if (team === 0) return 0;
    const mate = heroes.find(
      (hero) =>
        tagNum(hero, 'BACON_DUO_TEAM_ID') === team &&
        tagNum(hero, 'PLAYER_ID') !== playerId &&
        tagNum(hero, 'PLAYER_ID') !== 0,
    );
    return tagNum(mate, 'PLAYER_ID');
  }
}

/** The card id of the innermost open block that has a source: what caused a death. */
function innermostSource(match: GameModel): string | undefined {
  for (let i = match.blocks.length - 1; i >= 0; i--) {
    const source = match.blocks[i]!.source;
    if (source !== '') return source;
  }
  return undefined;
}
