import { describe, expect, it } from 'vitest';
import { boardDamage } from './deck-damage';
import { ScreenCopy } from '../model/screen-copy';

type Tags = Record<string, string | number>;

/** A screen at game turn `turn` with the given entities, by default player 1's and in play. */
function screenWith(turn: number, entities: Tags[]): ScreenCopy {
  const screen = new ScreenCopy();
  screen.game.set('TURN', String(turn));
  entities.forEach((tags, i) => {
    const all: Tags = { ZONE: 'PLAY', CONTROLLER: 1, ...tags };
    screen.entities.set(100 + i, new Map(Object.entries(all).map(([k, v]) => [k, String(v)])));
  });
  return screen;
}

const minion = (tags: Tags): Tags => ({ CARDTYPE: 'MINION', NUM_TURNS_IN_PLAY: 1, ...tags });
const hero = (tags: Tags): Tags => ({ CARDTYPE: 'HERO', HEALTH: 30, ...tags });
const weapon = (tags: Tags): Tags => ({ CARDTYPE: 'WEAPON', ...tags });

// Player 1 went first: odd game turns are its own.
const OWN_TURN = 3;
const THEIR_TURN = 4;

describe('board damage', () => {
  it.each<[string, number, Tags[], number]>([
    ['a minion played this turn without charge', OWN_TURN, [minion({ ATK: 3, NUM_TURNS_IN_PLAY: 0 })], 0],
    [
      'a minion played this turn with charge',
      OWN_TURN,
      [minion({ ATK: 3, NUM_TURNS_IN_PLAY: 0, CHARGE: 1 })],
      3,
    ],
    ['an exhausted minion', OWN_TURN, [minion({ ATK: 3, EXHAUSTED: 1 })], 0],
    ['a windfury minion that has not attacked', OWN_TURN, [minion({ ATK: 3, WINDFURY: 1 })], 6],
    [
      'a windfury minion that attacked once',
      OWN_TURN,
      [minion({ ATK: 3, WINDFURY: 1, NUM_ATTACKS_THIS_TURN: 1 })],
      3,
    ],
    [
      'a windfury minion off turn, whatever it did',
      THEIR_TURN,
      [minion({ ATK: 3, WINDFURY: 1, NUM_ATTACKS_THIS_TURN: 2, EXHAUSTED: 1 })],
      6,
    ],
    ['a mega-windfury minion', OWN_TURN, [minion({ ATK: 2, MEGA_WINDFURY: 1 })], 8],
    ['a silenced minion with windfury 3', OWN_TURN, [minion({ ATK: 2, WINDFURY: 3, SILENCED: 1 })], 4],
    ['tags logged by number', OWN_TURN, [minion({ ATK: 3, 189: 1, 297: 1 }), minion({ ATK: 5, 402: 1 })], 3],
    ['a hidden attack', OWN_TURN, [minion({ ATK: 5, HIDE_STATS: 1 })], 0],
    [
      'frozen, unable to attack or dormant minions',
      OWN_TURN,
      [minion({ ATK: 1, FROZEN: 1 }), minion({ ATK: 1, CANT_ATTACK: 1 }), minion({ ATK: 1, 1518: 1 })],
      0,
    ],
    [
      'titans before and after their three abilities',
      OWN_TURN,
      [
        minion({ ATK: 7, TITAN: 1, TITAN_ABILITY_USED_1: 1, TITAN_ABILITY_USED_2: 1 }),
        minion({
          ATK: 5,
          TITAN: 1,
          TITAN_ABILITY_USED_1: 1,
          TITAN_ABILITY_USED_2: 1,
          TITAN_ABILITY_USED_3: 1,
        }),
      ],
      5,
    ],
    [
      "only player 1's characters in play",
      OWN_TURN,
      [minion({ ATK: 1 }), minion({ ATK: 10, CONTROLLER: 2 }), minion({ ATK: 10, ZONE: 'HAND' })],
      1,
    ],
    [
      'a hero with a 3/2 weapon and one attack left',
      OWN_TURN,
      [hero({ ATK: 5 }), weapon({ ATK: 3, DURABILITY: 2 })],
      5,
    ],
    [
      'a mega-windfury hero whose 3/1 weapon breaks after one swing',
      OWN_TURN,
      [hero({ ATK: 5, MEGA_WINDFURY: 1 }), weapon({ ATK: 3, DURABILITY: 1 })],
      11,
    ],
    [
      'a hero that has attacked',
      OWN_TURN,
      [hero({ ATK: 5, NUM_ATTACKS_THIS_TURN: 1 }), weapon({ ATK: 5, DURABILITY: 2 })],
      0,
    ],
    ['an exhausted hero', OWN_TURN, [hero({ ATK: 5, EXHAUSTED: 1 }), weapon({ ATK: 5, DURABILITY: 2 })], 0],
    ['a hero with attack but no weapon', OWN_TURN, [hero({ ATK: 2 })], 2],
    [
      'a hero with a windfury weapon, off turn',
      THEIR_TURN,
      [hero({ ATK: 0 }), weapon({ ATK: 3, DURABILITY: 2, WINDFURY: 1 })],
      6,
    ],
    [
      'a weapon with one durability left, off turn',
      THEIR_TURN,
      [hero({}), weapon({ ATK: 3, DURABILITY: 3, DAMAGE: 2 })],
      3,
    ],
    ['a hero without a weapon, off turn', THEIR_TURN, [hero({ ATK: 4 })], 0],
    [
      'the weapon just played rather than the first one',
      THEIR_TURN,
      [hero({}), weapon({ ATK: 2, DURABILITY: 5 }), weapon({ ATK: 4, DURABILITY: 2, JUST_PLAYED: 1 })],
      4,
    ],
    [
      'minions and hero together',
      OWN_TURN,
      [minion({ ATK: 2 }), hero({ ATK: 3 }), weapon({ ATK: 3, DURABILITY: 2 })],
      5,
    ],
  ])('%s', (_, turn, entities, damage) => {
    expect(boardDamage(screenWith(turn, entities), 1, true)).toEqual({ damage, infinite: false });
  });

  it('follows whose turn it is from the game turn and who went first; none before the first turn', () => {
    const board = [minion({ ATK: 2, NUM_TURNS_IN_PLAY: 0 })];
    // on its own turn a fresh minion cannot attack; on the other's it will be able to
    expect(boardDamage(screenWith(3, board), 1, true).damage).toBe(0);
    expect(boardDamage(screenWith(3, board), 1, false).damage).toBe(2);
    expect(boardDamage(screenWith(4, board), 1, false).damage).toBe(0);
    expect(boardDamage(screenWith(0, board), 1, true).damage).toBe(2);
  });

  it('an attacker with the infinite attack makes the damage infinite instead of adding to it', () => {
    const infinite = 2147483647;
    expect(
      boardDamage(screenWith(OWN_TURN, [minion({ ATK: infinite }), minion({ ATK: 2 })]), 1, true),
    ).toEqual({
      damage: 2,
      infinite: true,
    });
    // one that cannot attack does not
    expect(boardDamage(screenWith(OWN_TURN, [minion({ ATK: infinite, FROZEN: 1 })]), 1, true)).toEqual({
      damage: 0,
      infinite: false,
    });
    expect(boardDamage(screenWith(OWN_TURN, [hero({ ATK: infinite })]), 1, true).infinite).toBe(true);
  });
});
