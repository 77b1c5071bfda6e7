import { describe, expect, it } from 'vitest';
import { cardsFromLog } from './log-cards';

const P = 'D 10:00:00.0000000 GameState.DebugPrintPower() - ';

/** A FULL_ENTITY block as the log writes it, with its tags. */
function created(id: number, cardId: string, tags: Record<string, string | number>): string[] {
  return [
    `${P}    FULL_ENTITY - Creating ID=${id} CardID=${cardId}`,
    ...Object.entries(tags).map(([tag, value]) => `${P}        tag=${tag} value=${value}`),
  ];
}

const minion = { CARDTYPE: 'MINION', TECH_LEVEL: 2, CARDRACE: 'BEAST' };

describe('the card table of a log', () => {
  it('takes the stats and keywords a card is created with most often, and effect flags from any creation', () => {
    const lines = [
      ...created(10, 'CARD', { ...minion, ATK: 2, HEALTH: 3, DEATHRATTLE: 1 }),
      // a copy made while buffed, with a taunt an enchantment gave it
      ...created(11, 'CARD', { ...minion, ATK: 5, HEALTH: 6, TAUNT: 1, TRIGGER_VISUAL: 1 }),
      `${P}    TAG_CHANGE Entity=[entityName=CARD id=10] tag=ATK value=9 `,
      ...created(12, 'CARD', { ...minion, ATK: 2, HEALTH: 3 }),
      ...created(13, 'ENCHANTMENT_OF_IT', { CARDTYPE: 'ENCHANTMENT', ATK: 1, HEALTH: 1 }),
      // the other half of each line pair, which the table ignores
      `D 10:00:00.0000000 PowerTaskList.DebugPrintPower() -     FULL_ENTITY - Creating ID=14 CardID=OTHER`,
      `D 10:00:00.0000000 PowerTaskList.DebugPrintPower() -         tag=CARDTYPE value=MINION`,
    ];
    expect(cardsFromLog(lines)).toEqual([
      {
        id: 'CARD',
        attack: 2,
        health: 3,
        tier: 2,
        tribes: ['BEAST'],
        mechanics: ['DEATHRATTLE', 'TRIGGER_VISUAL'],
      },
    ]);
  });

  it('reads a card shown later by SHOW_ENTITY, and one without a tribe', () => {
    const lines = [
      `${P}    FULL_ENTITY - Creating ID=20 CardID=`,
      `${P}        tag=ZONE value=SETASIDE`,
      `${P}    SHOW_ENTITY - Updating Entity=[entityName=UNKNOWN ENTITY [cardType=INVALID] id=20 zone=SETASIDE zonePos=0 cardId= player=5] CardID=HIDDEN`,
      `${P}        tag=CARDTYPE value=MINION`,
      `${P}        tag=ATK value=4`,
      `${P}        tag=HEALTH value=4`,
      `${P}        tag=CARDRACE value=INVALID`,
    ];
    expect(cardsFromLog(lines)).toEqual([
      { id: 'HIDDEN', attack: 4, health: 4, tier: 1, tribes: [], mechanics: [] },
    ]);
  });
});
