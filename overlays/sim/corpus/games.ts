// The recorded Battlegrounds games of the shared test data, read into combats and card tables.
import { readFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import { buildCardLookup, type CardLookup } from '../cards';
import { extractCombats, type CorpusCombat } from './extract';
import { cardsFromLog } from './log-cards';

/** The logs with Battlegrounds combats, relative to the test data folder. */
export const CORPUS_LOGS = [
  'powerlogs/battlegrounds_2022.power.log',
  'bg-corpus/7_rounds_no_friendly_minions.power.log',
  'bg-corpus/a.f.kay.power.log',
  'bg-corpus/combatrounds6-10_have_8_friendly_minions.power.log',
  'bg-corpus/cosmetic.power.log',
  'bg-corpus/defeated_after_turn_three.power.log',
  'bg-corpus/four_turn_game_FREEZE.power.log',
  'bg-corpus/no_combat_minions_both_players.power.log',
  'bg-corpus/no_opponent_first_turn_minion.power.log',
  'bg-corpus/reconnect.power.log',
  'bg-corpus/send_choices_conflict.power.log',
  'bg-corpus/shopping.power.log',
  'bg-corpus/short_game.power.log',
  'bg-corpus/zero_turn_game.power.log',
];

export interface CorpusGame {
  /** The log's file name. */
  name: string;
  combats: CorpusCombat[];
  /** The minion cards the log creates, with the stats they are created with. */
  cards: CardLookup;
}

/** Lines of a log file as the feed splits them: at "\n", one trailing "\r" dropped. */
export function logLines(path: string): string[] {
  return readFileSync(path, 'utf8')
    .split('\n')
    .map((line) => (line.endsWith('\r') ? line.slice(0, -1) : line));
}

export function readGame(path: string): CorpusGame {
  const lines = logLines(path);
  const name = basename(path);
  return { name, combats: extractCombats(name, lines), cards: buildCardLookup(cardsFromLog(lines)) };
}

export function readCorpus(testdata: string): CorpusGame[] {
  return CORPUS_LOGS.map((log) => readGame(join(testdata, log)));
}
