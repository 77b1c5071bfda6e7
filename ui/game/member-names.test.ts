import { describe, expect, it } from 'vitest';
import { bgTracker, feedLogs, feedScript } from './fixtures/bg/logs';
import { DECK_GAME, deckTracker, feed } from './fixtures/deck/deck-game';
import { BATTLEGROUNDS_START, RANKED_START, cardScript, script } from './fixtures/log-lines';
import { MatchTracker } from './match-tracker';

// Card ids, tag names and values come from the log: names of built-in object members among them must
// mean nothing more than any other unknown name.
const MEMBERS = ['__proto__', 'constructor', 'toString', 'valueOf', 'hasOwnProperty'];

/** Plain data only: no function, no NaN, nothing lost on a round trip through JSON. */
function expectPlain(value: unknown): void {
  expect(JSON.parse(JSON.stringify(value))).toEqual(value);
}

const enchantment = (id: number, cardId: string, controller = 5, attached = 2) =>
  cardScript(id, cardId, {
    CONTROLLER: controller,
    CARDTYPE: 'ENCHANTMENT',
    ZONE: 'PLAY',
    ATTACHED: attached,
    TAG_SCRIPT_DATA_NUM_1: 2,
    TAG_SCRIPT_DATA_NUM_2: 3,
  });

describe('log names like object members', () => {
  it.each(MEMBERS)('%s as an enchantment on the player gives no buff', (name) => {
    const tracker = bgTracker('solo-opening', 'hero-choice', 'hero-pick');
    feedScript(tracker, enchantment(70, name));
    expect(tracker.bg.state().buffs).toEqual([]);
  });

  it.each(MEMBERS)('%s as an enchantment in a combat carries no counter', (name) => {
    const tracker = bgTracker('solo-opening', 'hero-choice', 'hero-pick', 'recruit-shop');
    feedScript(tracker, `${enchantment(86, name, 5)}\n${enchantment(87, name, 13, 3)}`);
    // the combat takes its snapshot at the first attack
    expect(() => feedLogs(tracker, 'combat')).not.toThrow();
    const snapshot = tracker.bg.state().combat;
    expect(snapshot).not.toBeNull();
    expect(snapshot!.me.counters).toEqual({});
    expectPlain(snapshot);
  });

  it.each(MEMBERS)('BACON_SUBSET_%s names a tribe of that name', (name) => {
    const tracker = bgTracker('solo-opening', 'hero-choice', 'hero-pick');
    feedScript(
      tracker,
      `power TAG_CHANGE Entity=Me#1 tag=CURRENT_PLAYER value=1
       ${cardScript(40, 'BGS_055', {
         CONTROLLER: 13,
         CARDTYPE: 'MINION',
         ZONE: 'PLAY',
         IS_BACON_POOL_MINION: 1,
         [`BACON_SUBSET_${name}`]: 1,
       })}
       list Count=1`,
    );
    expect(tracker.bg.state().lobbyTribes).toEqual([name]);
  });

  it.each(MEMBERS)('a deck game whose user PLAYSTATE is %s reports no finished game', (name) => {
    const tracker = deckTracker(
      DECK_GAME,
      `power TAG_CHANGE Entity=Me#1 tag=PLAYSTATE value=${name}
       power TAG_CHANGE Entity=GameEntity tag=STATE value=COMPLETE`,
    );
    expect(tracker.deck.takeFinishedDeckGames()).toEqual([]);
  });

  it('never break the tracker or its views, wherever they appear in a game', () => {
    const names = [...MEMBERS, 'ZONE', 'PLAY', 'HAND', 'DECK', 'CONTROLLER', 'CARDTYPE', 'MINION', '1', '2'];
    const tags = [
      ...MEMBERS,
      ...MEMBERS.map((name) => `BACON_SUBSET_${name}`),
      'ZONE',
      'CONTROLLER',
      'PLAYSTATE',
      'CURRENT_PLAYER',
    ];
    const values = [...MEMBERS, '1', '5', '13', 'PLAY', 'HAND', 'ENCHANTMENT', 'MINION', 'WON'];
    let seed = 7;
    const pick = <T>(list: readonly T[]): T => {
      seed = (seed * 1103515245 + 12345) % 2 ** 31;
      return list[seed % list.length]!;
    };
    const line = (): string => {
      const id = 40 + (seed % 20);
      switch (pick([0, 1, 2, 3, 4, 5, 6])) {
        case 0:
          return cardScript(id, pick(names), {
            CONTROLLER: pick(['1', '5', '13']),
            CARDTYPE: pick(['ENCHANTMENT', 'MINION', ...MEMBERS]),
            ZONE: pick(['PLAY', 'HAND', 'DECK', ...MEMBERS]),
            ATTACHED: 2,
            IS_BACON_POOL_MINION: 1,
            [pick(tags)]: pick(values),
          });
        case 1:
          return `power     tag=${pick(tags)} value=${pick(values)}`;
        case 2:
          return `power TAG_CHANGE Entity=${pick([String(id), 'Me#1', 'GameEntity', ...MEMBERS])} tag=${pick(tags)} value=${pick(values)}`;
        case 3:
          return `power SHOW_ENTITY - Updating Entity=${id} CardID=${pick(names)}`;
        case 4:
          return `power BLOCK_START BlockType=${pick(['ATTACK', 'POWER', ...MEMBERS])} Entity=${pick([String(id), ...MEMBERS])} EffectCardId= EffectIndex=0 Target=0 SubOption=-1`;
        case 5:
          return pick([
            'power BLOCK_END',
            'list Count=1',
            `screen TAG_CHANGE Entity=${id} tag=${pick(tags)} value=1`,
          ]);
        default:
          return `power TAG_CHANGE Entity=GameEntity tag=TURN value=${1 + (seed % 6)}`;
      }
    };
    for (const start of [BATTLEGROUNDS_START, RANKED_START]) {
      const tracker = new MatchTracker();
      for (const text of script(start)) tracker.feed(text);
      for (let round = 0; round < 300; round++) {
        const lines = Array.from({ length: 5 }, line).join('\n');
        expect(() => feed(tracker, lines)).not.toThrow();
        expectPlain(tracker.bg.state());
        expectPlain(tracker.deck.deckState());
      }
      feed(tracker, 'power TAG_CHANGE Entity=GameEntity tag=STATE value=COMPLETE');
      expectPlain(tracker.bg.takeFinished());
      expectPlain(tracker.deck.takeFinishedDeckGames());
    }
  });
});
