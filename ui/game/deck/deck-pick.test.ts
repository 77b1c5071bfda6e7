import { describe, expect, it } from 'vitest';
import { deckPickInEffect, type DeckPick } from './deck-pick';
import type { ParserTime } from '../log/log-clock';

// The game's run began on 1 March at 23:50.
const LOG = '/home/u/Hearthstone/Logs/Hearthstone_2024_03_01_23_50_00/Power.log';

const at = (hours: number, minutes: number, days = 0): ParserTime => ({ days, hours, minutes, seconds: 0 });
const pick = (time: string): DeckPick => ({
  time,
  name: `deck ${time}`,
  code: `AAE${time.replace(/:/g, '')}`,
});
const picked = (times: string[], searchFrom: ParserTime | null, startTime: ParserTime) =>
  deckPickInEffect(times.map(pick), LOG, { searchFrom, startTime })?.time ?? null;

describe('deck pick in effect', () => {
  it.each<[string, string[], ParserTime | null, ParserTime, string | null]>([
    ['a pick past midnight', ['23:58:00', '00:05:00'], null, at(0, 10, 1), '00:05:00'],
    [
      'a pick past midnight, the log read from after it',
      ['23:58:00', '00:05:00'],
      null,
      at(0, 10),
      '00:05:00',
    ],
    ['the last pick before the game', ['23:51:00', '23:55:00', '23:59:00'], null, at(23, 57), '23:55:00'],
    ['a pick at the game start itself', ['23:51:00', '23:57:00'], null, at(23, 57), '23:57:00'],
    ['a pick at the previous game end itself', ['23:52:00', '23:59:00'], at(23, 52), at(23, 57), '23:52:00'],
    ['only picks before the previous game ended', ['23:51:00'], at(23, 52), at(23, 57), null],
    ['only picks after the game began', ['00:30:00'], null, at(0, 10, 1), null],
    ['no picks', [], null, at(0, 10, 1), null],
    ['a pick whose time cannot be read', ['23:51:00', '2:3:4'], null, at(23, 57), '23:51:00'],
  ])('%s', (_, times, searchFrom, startTime, expected) => {
    expect(picked(times, searchFrom, startTime)).toBe(expected);
  });

  it('a day passes for each step back of more than twelve hours between picks', () => {
    // 23:58 on 1 March, 00:05 and 23:00 on 2 March, 01:00 on 3 March
    const times = ['23:58:00', '00:05:00', '23:00:00', '01:00:00'];
    expect(picked(times, null, at(23, 30, 1))).toBe('23:00:00');
    expect(picked(times, at(23, 30, 1), at(2, 0, 2))).toBe('01:00:00');
  });

  it('gives the whole pick', () => {
    expect(deckPickInEffect([pick('23:51:00')], LOG, { searchFrom: null, startTime: at(23, 57) })).toEqual({
      time: '23:51:00',
      name: 'deck 23:51:00',
      code: 'AAE235100',
    });
  });

  it('fails with the log clock message for a log outside a dated folder', () => {
    expect(() =>
      deckPickInEffect([pick('23:51:00')], '/tmp/Power.log', { searchFrom: null, startTime: at(1, 0) }),
    ).toThrow('Не понять дату сессии по пути лога: /tmp/Power.log');
  });
});
