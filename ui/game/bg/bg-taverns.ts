import { leaderboardHeroes } from './bg-read';
import type { Opponent, OpponentBoard, TavernStep } from './bg-types';
import { tagNum, type Entity } from '../model/entity';
import type { GameModel } from '../model/game-model';
import { numeric } from '../log/line-text';

/** A player's way up the tavern: tier -> first turn reached, tier -> triples made at that tier. */
interface TavernHistory {
  turns: Map<number, number>;
  triples: Map<number, number>;
}

function newHistory(): TavernHistory {
  return { turns: new Map([[1, 1]]), triples: new Map() };
}

/** The tavern history of every player, from their heroes' tier and triple tags. */
export class TavernHistories {
  private readonly byPlayer = new Map<number, TavernHistory>();

  clear(): void {
    this.byPlayer.clear();
  }

  /**
   * A hero's PLAYER_TECH_LEVEL or PLAYER_TRIPLES changes to `value` (the hero still holds its other tags);
   * `turn` is the user's turn.
   */
  track(hero: Entity, tag: string, value: string, turn: number): void {
    const playerId = tagNum(hero, 'PLAYER_ID');
    if (playerId === 0) return;
    let history = this.byPlayer.get(playerId);
    if (!history) {
      history = newHistory();
      this.byPlayer.set(playerId, history);
    }
    const n = numeric(value);
    if (tag === 'PLAYER_TECH_LEVEL') {
      if (n > 1 && !history.turns.has(n)) history.turns.set(n, Math.max(1, turn));
      return;
    }
    // PLAYER_TRIPLES counts the whole game: what the other tiers do not hold was made at this one
    const tier = tagNum(hero, 'PLAYER_TECH_LEVEL') || 1;
    let elsewhere = 0;
    for (const [t, count] of history.triples) if (t !== tier) elsewhere += count;
    history.triples.set(tier, Math.max(0, n - elsewhere));
  }

  /** The tiers a player reached, in order, with the triples made at each. */
  steps(playerId: number): TavernStep[] {
    const history = this.byPlayer.get(playerId) ?? newHistory();
    return [...history.turns]
      .sort(([a], [b]) => a - b)
      .map(([tier, turn]) => ({ tier, turn, triples: history.triples.get(tier) ?? 0 }));
  }
}

/**
 * Every other player on the leaderboard, in the order their heroes were announced, with the heroes they
 * had, their last board met in combat and their tavern history. `skip` holds the user and the teammate.
 */
export function opponents(
  match: GameModel,
  histories: TavernHistories,
  boards: ReadonlyMap<number, OpponentBoard>,
  skip: ReadonlySet<number>,
): Opponent[] {
  const heroes = new Map<number, string[]>();
  for (const hero of leaderboardHeroes(match)) {
    const playerId = tagNum(hero, 'PLAYER_ID');
    if (playerId === 0 || hero.cardId === '' || skip.has(playerId)) continue;
    const cards = heroes.get(playerId);
    if (!cards) heroes.set(playerId, [hero.cardId]);
    else if (!cards.includes(hero.cardId)) cards.push(hero.cardId);
  }
  return [...heroes].map(([playerId, cards]) => ({
    playerId,
    heroes: cards,
    board: boards.get(playerId) ?? null,
    taverns: histories.steps(playerId),
  }));
}
