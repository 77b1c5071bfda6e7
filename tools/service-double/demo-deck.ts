// The deck of the demo's ranked game (the recorded game 88998_async_player_name): the user's Shaman
// deck as far as the game shows it (23 of its 30 cards are revealed; the rest are second copies and
// two spells of the class), the opponent's played cards, and the keep rates the double answers for it.
// Costs and types are the game's, read from the log; names and dbf ids are the double's own.
import { encodeDeckCode } from '../../overlays/deck/deck-code';

type Named = readonly [ru: string, en: string];

export interface DemoCard {
  id: string;
  dbfId: number;
  name: Named;
  cost: number;
  classes: string[];
  set: string;
  type: 'SPELL' | 'MINION' | 'WEAPON' | 'HERO';
  /** Copies in the demo deck; 0 for the opponent's cards. */
  copies: number;
}

const card = (
  id: string,
  dbfId: number,
  name: Named,
  cost: number,
  type: DemoCard['type'],
  copies: number,
  classes = ['SHAMAN'],
): DemoCard => ({ id, dbfId, name, cost, classes, set: 'DEMO', type, copies });

export const DEMO_CARDS: DemoCard[] = [
  card('CORE_EX1_238', 70001, ['Разряд', 'Jolt'], 1, 'SPELL', 2),
  card('WC_042', 70002, ['Дымка над топью', 'Bog Haze'], 1, 'MINION', 2),
  card('CORE_BOT_533', 70003, ['Грозовое облачко', 'Thundercloud'], 2, 'MINION', 2),
  card('DMF_704', 70004, ['Смотритель клеток', 'Cage Keeper'], 2, 'MINION', 2),
  card('BT_100', 70005, ['Тухлая вода', 'Foul Water'], 3, 'SPELL', 2),
  card('WC_005', 70006, ['Первобытный копатель', 'Primal Digger'], 3, 'MINION', 2),
  card('DMF_062', 70007, ['Ярмарочный зазывала', 'Fair Barker'], 3, 'MINION', 2),
  card('DMF_705', 70008, ['Молот-колотушка', 'Bonk Hammer'], 3, 'WEAPON', 2),
  card('SCH_507', 70009, ['Наставница стихий', 'Element Tutor'], 3, 'MINION', 1),
  card('BAR_045', 70010, ['Шаманка степей', 'Steppe Shaman'], 3, 'MINION', 2),
  card('CORE_EX1_259', 70011, ['Гроза', 'Thunderstorm'], 3, 'SPELL', 1),
  card('BAR_750', 70012, ['Земляной дух', 'Earth Spirit'], 4, 'MINION', 2),
  card('DMF_701', 70013, ['Глубинная волна', 'Deep Wave'], 4, 'SPELL', 2),
  card('CORE_EX1_246', 70014, ['Порча', 'Curse'], 4, 'SPELL', 1),
  card('BAR_848', 70015, ['Повелитель лавы', 'Lava Lord'], 5, 'MINION', 2),
  card('CORE_CS2_042', 70016, ['Огненный дух', 'Fire Spirit'], 6, 'MINION', 2),
  card('CS3_031', 70017, ['Хранительница жизни', 'Life Keeper'], 9, 'MINION', 1, ['NEUTRAL']),
  card('BAR_COIN2', 70100, ['Монета', 'Coin'], 0, 'SPELL', 0, ['NEUTRAL']),
  card('YOP_032', 70101, ['Ярмарочный бес', 'Fair Imp'], 1, 'MINION', 0, ['WARLOCK']),
  card('SCH_700', 70102, ['Ученик-заклинатель', 'Pupil Caster'], 1, 'MINION', 0, ['WARLOCK']),
  card('BT_199', 70103, ['Всплеск скверны', 'Fel Burst'], 1, 'SPELL', 0, ['WARLOCK']),
  card('CORE_ICC_055', 70104, ['Глоток крови', 'Blood Draught'], 2, 'SPELL', 0, ['WARLOCK']),
  card('DREAM_01', 70105, ['Сонный дракончик', 'Dozy Drake'], 2, 'MINION', 0, ['NEUTRAL']),
  card('BAR_065', 70106, ['Вестник пустоши', 'Waste Herald'], 3, 'MINION', 0, ['WARLOCK']),
  card('YOP_003', 70107, ['Огнеглот', 'Fire Eater'], 3, 'MINION', 0, ['WARLOCK']),
  card('WC_035', 70108, ['Трясинный гуль', 'Mire Ghoul'], 3, 'MINION', 0, ['WARLOCK']),
  card('BAR_918', 70109, ['Пепельная ведьма', 'Ash Witch'], 3, 'MINION', 0, ['WARLOCK']),
  card('DMF_117', 70110, ['Жертвенный огонь', 'Sacrifice Fire'], 4, 'SPELL', 0, ['WARLOCK']),
  card('SCH_428', 70111, ['Хранитель знаний', 'Lore Keeper'], 5, 'MINION', 0, ['WARLOCK']),
  card('DMF_069', 70112, ['Бродячий силач', 'Wandering Strongman'], 6, 'MINION', 0, ['NEUTRAL']),
  card('DMF_118t', 70113, ['Пробуждённый титан', 'Woken Titan'], 6, 'MINION', 0, ['WARLOCK']),
  // The log's heroes carry no class tag: the card base tells their class.
  card('HERO_02c', 70201, ['Вождь шаманов', 'Shaman Chief'], 0, 'HERO', 0),
  card('HERO_07c', 70202, ['Повелитель бесов', 'Imp Lord'], 0, 'HERO', 0, ['WARLOCK']),
];

/** The user's hero in the recorded game (its dbf id as the game numbers it). */
const SHAMAN_HERO = 1066;

/** The demo deck as the game's deck log names it. */
export const DEMO_DECK = {
  name: 'Шаман стихий',
  code: encodeDeckCode({
    format: 2,
    heroes: [SHAMAN_HERO],
    cards: DEMO_CARDS.filter((entry) => entry.copies > 0).map((entry) => ({
      dbfId: entry.dbfId,
      count: entry.copies,
    })),
  }),
};

/** Keep rates for the Shaman deck's cards, the three of the opening hand among them. */
export const SHAMAN_KEEP_RATES: Readonly<Record<string, number>> = {
  DMF_062: 0.71,
  BAR_848: 0.22,
  CS3_031: 0.04,
  CORE_BOT_533: 0.83,
  DMF_704: 0.77,
  WC_042: 0.61,
  BAR_045: 0.58,
  CORE_EX1_238: 0.47,
};

export const SHAMAN_ARCHETYPE: Named = ['Шаман стихий', 'Elemental Shaman'];
