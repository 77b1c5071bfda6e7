import { describe, expect, it } from 'vitest';
import { logLine } from '../fixtures/log-lines';
import { logTimeToDate, type ParserTime } from '../log/log-clock';
import { MatchTracker } from '../match-tracker';

function feedTimes(times: string[], method = 'GameState.DebugPrintOptions()'): MatchTracker {
  const tracker = new MatchTracker();
  for (const time of times) tracker.feed(logLine(method, 'id=1', time));
  return tracker;
}

describe('log clock', () => {
  it.each([
    { times: ['23:59:59', '00:00:01'], days: 1, last: [0, 0, 1] },
    { times: ['10:00:00', '09:59:00'], days: 0, last: [9, 59, 0] },
    { times: ['00:00:01'], days: 0, last: [0, 0, 1] },
    // exactly twelve hours back is no new day; a second more is
    { times: ['12:00:00', '00:00:00'], days: 0, last: [0, 0, 0] },
    { times: ['12:00:01', '00:00:00'], days: 1, last: [0, 0, 0] },
    { times: ['22:00:00', '01:00:00', '23:00:00', '02:00:00'], days: 2, last: [2, 0, 0] },
  ])('$times counts $days days', ({ times, days, last }) => {
    const now = feedTimes(times).model.now;
    expect(now).toEqual({ days, hours: last[0], minutes: last[1], seconds: last[2] });
  });

  it('is moved by every enveloped line, also of methods it does not read, and by no other line', () => {
    const tracker = feedTimes(['08:30:15']);
    tracker.feed('D 09:00:00 GameState.DebugPrintPower() - CREATE_GAME'); // no fraction
    tracker.feed('D 09:00:00.1 Power Spell [x].Init() - text'); // method with a blank
    tracker.feed('09:00:00.1 GameState.DebugPrintPower() - CREATE_GAME');
    expect(tracker.model.now).toEqual({ days: 0, hours: 8, minutes: 30, seconds: 15 });
    tracker.feed(logLine('PowerProcessor.EndCurrentTaskList()', 'm_currentTaskList=3', '08:31:00'));
    expect(tracker.model.now).toEqual({ days: 0, hours: 8, minutes: 31, seconds: 0 });
  });
});

describe('logTimeToDate', () => {
  const folder = 'Hearthstone_2024_03_01_23_50_00';
  const at = (days: number, hours: number, minutes: number, seconds = 0): ParserTime => ({
    days,
    hours,
    minutes,
    seconds,
  });

  it.each([
    { time: at(0, 0, 10), date: new Date(2024, 2, 2, 0, 10) },
    { time: at(1, 0, 10), date: new Date(2024, 2, 2, 0, 10) },
    { time: at(0, 23, 55), date: new Date(2024, 2, 1, 23, 55) },
    { time: at(2, 23, 55, 30), date: new Date(2024, 2, 3, 23, 55, 30) },
  ])('$time -> $date', ({ time, date }) => {
    expect(logTimeToDate(`C:\\Games\\Hearthstone\\Logs\\${folder}\\Power.log`, time)).toEqual(date);
    expect(logTimeToDate(`/home/u/.wine/drive_c/Hearthstone/Logs/${folder}/Power.log`, time)).toEqual(date);
  });

  it('crosses month and year ends by the calendar', () => {
    const path = 'Logs/Hearthstone_2023_12_31_22_00_00/Power.log';
    expect(logTimeToDate(path, at(1, 1, 0))).toEqual(new Date(2024, 0, 1, 1, 0));
  });

  it.each([
    '/tmp/Power.log',
    'Logs/Hearthstone_2024_03_01_23_50/Power.log',
    'Logs/Hearthstone_2024_03_01_23_50_00/sub/Power.log',
    'Logs/Hearthstone_2024_03_01_23_50_00/',
  ])('refuses a log outside a session folder: %s', (path) => {
    expect(() => logTimeToDate(path, at(0, 1, 0))).toThrow(`Не понять дату сессии по пути лога: ${path}`);
  });
});
