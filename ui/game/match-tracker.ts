import { BgTracker } from './bg/bg-tracker';
import { DeckTracker } from './deck/deck-tracker';
import { GameParser } from './game-parser';
import { LogClock } from './log/log-clock';
import { PowerLineReader } from './log/power-lines';
import { GameModel } from './model/game-model';

/** Other trackers to observe the model with, instead of the plain ones (tests record the calls so). */
export interface TrackerChoice {
  bg?: (model: GameModel) => BgTracker;
  deck?: (model: GameModel) => DeckTracker;
}

/**
 * One game log read forward: the line reader hands packets to the parser, the parser changes the game
 * model, and the Battlegrounds and deck trackers observe the model. It never throws on input.
 */
export class MatchTracker {
  readonly model: GameModel;
  readonly parser: GameParser;
  readonly reader: PowerLineReader;
  readonly bg: BgTracker;
  readonly deck: DeckTracker;

  constructor(choice: TrackerChoice = {}) {
    const clock = new LogClock();
    this.model = new GameModel(clock);
    this.parser = new GameParser(this.model);
    this.reader = new PowerLineReader(this.parser, this.parser, this.model.screen, clock);
    this.bg = choice.bg ? choice.bg(this.model) : new BgTracker(this.model);
    this.deck = choice.deck ? choice.deck(this.model) : new DeckTracker(this.model);
    this.model.observe(this.bg);
    this.model.observe(this.deck);
  }

  /** One line of the Power log, without its line terminator. */
  feed(line: string): void {
    this.reader.read(line);
  }
}
