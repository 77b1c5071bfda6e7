// Death checks after a strike: deities, deathrattles, avenge, reborn and clearing the boards, repeated
// until a pass finds nobody dead.
import type { Battle } from './battle';
import type { SimMinion } from './minion';
import type { SimSide } from './side';

/** The dead of one side in one pass; reused, since death checks never nest. */
class DeadList {
  side!: SimSide;
  readonly minions: SimMinion[] = [];
  count = 0;

  collect(side: SimSide): number {
    this.side = side;
    this.count = 0;
    const board = side.board;
    for (let i = 0; i < board.length; i++) {
      const minion = board[i]!;
      if (!minion.gone && (minion.health <= 0 || minion.doomed)) this.minions[this.count++] = minion;
    }
    return this.count;
  }
}

/**
 * Real chains of deaths end within a few passes: every pass needs minions that died since the last one. An
 * effect that keeps summoning minions that die on arrival would never end, so the combat is given up.
 */
export const MAX_DEATH_PASSES = 100;

const LOOP_MESSAGE = `Смерти в бою не кончаются: больше ${MAX_DEATH_PASSES} проходов подряд`;

const lists: [DeadList, DeadList] = [new DeadList(), new DeadList()];
const awakened: SimMinion[] = [];

export function resolveDeaths(battle: Battle): void {
  for (let pass = 0; ; pass++) {
    if (lists[0].collect(battle.sides[0]) + lists[1].collect(battle.sides[1]) === 0) return;
    if (pass === MAX_DEATH_PASSES) throw new Error(LOOP_MESSAGE);
    // A coin toss decides which side's dead go first in this pass.
    if (battle.randomInt(2) === 1) lists.reverse();
    if (awakened.length > 0) awakened.length = 0;
    forEachDead(battle, markDead);
    forEachDead(battle, countDownDeity);
    forEachDead(battle, triggerDeathrattle);
    forEachDead(battle, allyDied);
    for (let l = 0; l < 2; l++) if (lists[l]!.count > 0) battle.runAvenge(lists[l]!.side, lists[l]!.count);
    forEachDead(battle, rebirth);
    for (let i = 0; i < awakened.length; i++) {
      const deity = awakened[i]!;
      if (deity.alive) deity.entry?.afterAwaken?.(battle, deity);
    }
    for (let l = 0; l < 2; l++) clearGone(battle, lists[l]!.side);
  }
}

// Indexed loops: the death check runs after every strike and must not allocate iterators.
function forEachDead(battle: Battle, step: (battle: Battle, side: SimSide, minion: SimMinion) => void): void {
  for (let l = 0; l < 2; l++) {
    const list = lists[l]!;
    for (let i = 0; i < list.count; i++) step(battle, list.side, list.minions[i]!);
  }
}

function markDead(_battle: Battle, side: SimSide, minion: SimMinion): void {
  minion.gone = true;
  side.dead.push(minion);
}

function triggerDeathrattle(battle: Battle, _side: SimSide, minion: SimMinion): void {
  battle.triggerDeathrattle(minion);
}

function allyDied(battle: Battle, side: SimSide, minion: SimMinion): void {
  battle.runMinionHook(side, 'allyDied', minion, null);
}

/** A waiting deity counts the side's dead Aberrations and rises in the last one's place. */
function countDownDeity(battle: Battle, side: SimSide, aberration: SimMinion): void {
  const deity = side.deity;
  if (!deity || deity.awake) return;
  if (!battle.hasTribe(aberration, 'ABERRATION') || battle.isDeity(aberration)) return;
  deity.remaining--;
  if (deity.remaining > 0) return;
  if (!battle.hasRoom(side)) {
    deity.remaining = 1;
    return;
  }
  const minion = battle.createMinion(deity.cardId, side.index);
  const cardAttack = minion.card?.attack ?? 1;
  const cardHealth = minion.card?.health ?? 1;
  minion.attack = Math.max(0, deity.attack - Math.max(0, cardAttack - 1));
  minion.health = minion.maxHealth = Math.max(1, deity.health - Math.max(0, cardHealth - 1));
  deity.awake = true;
  deity.minion = minion;
  battle.placeOne(side, side.board.indexOf(aberration), minion);
  awakened.push(minion);
}

function rebirth(battle: Battle, side: SimSide, minion: SimMinion): void {
  if (!minion.reborn) return;
  const token = battle.token(minion.cardId, side.index);
  token.reborn = false;
  token.baseKeywords = token.keywordMask();
  token.health = token.maxHealth = 1;
  token.tier = minion.tier;
  token.script = minion.script;
  if (!battle.placeOne(side, side.board.indexOf(minion), token)) return;
  // It keeps the dead minion's place in the turn order, attacked or not.
  token.attacked = minion.attacked;
  battle.runMinionHook(side, 'allyReborn', token, token);
}

function clearGone(battle: Battle, side: SimSide): void {
  const board = side.board;
  let kept = 0;
  for (let i = 0; i < board.length; i++) {
    const minion = board[i]!;
    if (!minion.gone) board[kept++] = minion;
  }
  if (kept === board.length) return;
  while (board.length > kept) board.pop();
  side.updateHookBits();
  if (kept === 0) {
    for (const trinket of side.trinkets) trinket.entry!.boardEmpty?.(battle, trinket);
  }
}
