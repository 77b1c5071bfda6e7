// Guided replays of recorded combats. The expected attacks, targets, deaths and outcomes were read from the
// logs by hand (the ATTACK blocks, PROPOSED_DEFENDER, ZONE changes and the winning hero's ATK), not taken
// from the extractor or the simulator.
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { EMPTY_POOLS } from '../cards';
import { effectFamilies } from '../effect-table';
import { mergeFamilies } from '../table/kit';
import { classic } from '../table/classic';
import { readGame, type CorpusGame } from './games';
import { unreadable } from './readable';
import { replayCombat } from './replay';

const CORPUS = join(dirname(fileURLToPath(import.meta.url)), '../../../../shared/testdata/bg-corpus');

const games = new Map<string, CorpusGame>();
function game(name: string): CorpusGame {
  let read = games.get(name);
  if (!read) games.set(name, (read = readGame(join(CORPUS, `${name}.power.log`))));
  return read;
}

function combatAt(name: string, line: number) {
  const found = game(name).combats.find((combat) => combat.line === line);
  if (!found) throw new Error(`no combat at line ${line} of ${name}`);
  return found;
}

const replay = (name: string, line: number) =>
  replayCombat(combatAt(name, line), { lookup: game(name).cards, pools: EMPTY_POOLS });

describe('a recorded combat in the corpus', () => {
  // a.f.kay, game turn 8: both sides have a Mecharoo (BOT_445) that attacks, dies and leaves its token.
  const combat = () => combatAt('a.f.kay', 9567);

  it('holds each attack with its target, the summons and deaths, and the end', () => {
    const { attacks, summons, end, snapshot } = combat();
    expect(snapshot.first).toBe('opponent');
    expect(attacks.map((a) => [a.line, a.attacker, a.defender])).toEqual([
      [9567, 989, 813],
      [9727, 691, 992],
      [9837, 1060, 813],
      [9943, 689, 990],
      [10127, 991, 813],
      [10223, 1063, 991],
      [10347, 994, 690],
    ]);
    expect(summons.map((s) => [s.id, s.cardId, s.side])).toEqual([
      [1060, 'BOT_445t', 1],
      [1063, 'BOT_445t', 0],
    ]);
    expect(end.outcome).toBe('win');
    expect(end.damage).toBe(9);
    expect(end.boards[0].map((m) => [m.cardId, m.attack, m.health])).toEqual([
      ['CFM_816', 4, 2],
      ['GVG_055', 2, 3],
    ]);
    expect(end.boards[1]).toEqual([]);
  });

  it('replays to its end: a token in the place of an attacker that died attacks next', () => {
    // Lines 9837 and 10223: each Mecharoo's token attacks before the minion right of it.
    expect(replay('a.f.kay', 9567)).toMatchObject({
      departure: null,
      followed: 7,
      damage: { logged: 9, simulated: 9 },
    });
  });

  it('tells where the simulator departs when it does not know a card the log shows acting', () => {
    const withoutClassics = mergeFamilies(effectFamilies.filter((family) => family !== classic));
    const result = replayCombat(combat(), {
      lookup: game('a.f.kay').cards,
      pools: EMPTY_POOLS,
      tables: withoutClassics,
    });
    // Without its deathrattle the first Mecharoo leaves no token: the boards differ before the second attack.
    expect(result.departure).toMatchObject({ kind: 'board', attack: 1, line: 9727 });
    expect(result.departure!.detail).toContain('BOT_445t');
  });
});

describe('guided replays that follow the log to its end', () => {
  it.each([
    {
      rule: 'a minion that returns with reborn comes back in its place with 1 health and attacks in its turn',
      // GIL_681 (485) dies at 5797; its copy 647 starts with 1 health (5847) and attacks at 5881.
      name: 'combatrounds6-10_have_8_friendly_minions',
      line: 5613,
      attacks: 3,
      damage: 5,
    },
    {
      rule: 'when every minion has attacked a new round starts at the left; boards emptied together tie',
      // GIL_681 (879) attacks at 12100 and again at 12510; EX1_506a and BGS_001 die together (12786, 12806).
      name: 'combatrounds6-10_have_8_friendly_minions',
      line: 11900,
      attacks: 8,
      damage: 0,
    },
    {
      rule: 'minions summoned left of the next attacker wait for the next round',
      // The opponent's GIL_681 (2203, attacked at 22842) dies at 23370; its Microbots (2399-2401, 23462-23550)
      // take its place, yet CFM_610 (2210) attacks next (23576), then the spiders (24054, 24262) and only
      // then a Microbot (24550).
      name: 'combatrounds6-10_have_8_friendly_minions',
      line: 22690,
      attacks: 12,
      damage: 6,
    },
    {
      rule: 'a trigger of the tavern (Wrath Weaver) does nothing in combat; a taunt draws every strike',
      name: 'four_turn_game_FREEZE',
      line: 6989,
      attacks: 4,
      damage: 5,
    },
    {
      rule: 'the sides take turns, each attacking from its left',
      name: 'shopping',
      line: 6727,
      attacks: 3,
      damage: 4,
    },
    {
      rule: 'an effect’s random choice is the one the log shows: the Kaboom Bot’s 4 damage',
      // BOT_606 (947) and EX1_506 (681) trade at 9748; the deathrattle hits UNG_073 (678) at 9898.
      name: 'shopping',
      line: 9748,
      attacks: 6,
      damage: 3,
    },
  ])('$rule', ({ name, line, attacks, damage }) => {
    expect(replay(name, line)).toMatchObject({
      departure: null,
      followed: attacks,
      damage: { logged: damage, simulated: damage },
    });
  });

  it('tries other random choices only where the boards part from the log', () => {
    // The first play's Kaboom Bot hits another minion than the log's; the search finds the logged one.
    expect(replay('shopping', 9748).retries).toBeGreaterThan(0);
    expect(replay('a.f.kay', 9567).retries).toBe(0);
  });
});

describe('combats the simulator cannot read', () => {
  it('are left out with the reason, not guessed', () => {
    const { cards } = game('a.f.kay');
    // Game turn 10: the Mounted Raptor (BGS_025) summons a random minion, which the table does not model.
    expect(unreadable(combatAt('a.f.kay', 13632), cards, EMPTY_POOLS)).toEqual({
      reason: 'effect not in the table',
      cardId: 'BGS_025',
    });
    expect(unreadable(combatAt('a.f.kay', 9567), cards, EMPTY_POOLS)).toBeNull();
  });

  it('are left out for a fight the record lacks before their boards are judged', () => {
    // cosmetic, game turn 18 (lines 28932-31683): the only attack is the opponent's hero's (line 31145);
    // no death is recorded, yet three Microbots (BOT_312t) of a Replicating Menace's deathrattle come in
    // (lines 31026-31082), so the user's board at that strike holds more minions than a board can.
    const combat = combatAt('cosmetic', 31145);
    expect(combat.attacks).toEqual([]);
    expect(unreadable(combat, game('cosmetic').cards, EMPTY_POOLS)).toEqual({
      reason: 'fight missing from the log',
    });
  });
});
