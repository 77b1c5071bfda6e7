// The events recorded while a secret is up, against a real game. None of the deck logs in the shared test
// data has the opponent play a secret; in 176014_friendly_sideboard the user (ImaSugu, player 1) plays
// Judgment of Justice (WC_033, entity 117) in the last turn, and it is still up when the opponent
// concedes. Secrets are recorded alike for both sides, so the user's secret shows the same bookkeeping.
//
// Read from the file by hand, from the secret's play on (GameState lines 7789-8025):
// - WC_033 goes HAND -> SECRET as the first card played that turn (NUM_CARDS_PLAYED_THIS_TURN 1) after
//   3 turns in hand, no target; the user then has 1 minion (Astalor, id 122), the opponent none and
//   5 cards in hand (138 is drawn next turn into position 6).
// - RESOURCES_USED goes to 10 of the user's 10 (no TEMP_RESOURCES) before Reno Jackson (id 4, 9 turns in
//   hand, not dormant) goes HAND -> PLAY: the user then has 2 minions.
// - Astalor (8 health, 3 damage) attacks the opponent's hero Anduin (id 69, no divine shield, the user's
//   hero is another target); META_DATA DAMAGE 8, the hero's DAMAGE rises to 26.
// - The user's CURRENT_PLAYER goes to 0 with 0 mana left, then the opponent's to 1; in that turn the
//   opponent only draws and plays cards and concedes: no minion of his dies.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { MatchTracker } from '../match-tracker';

const LOG = join(
  dirname(fileURLToPath(import.meta.url)),
  '../../../../shared/testdata/powerlogs/176014_friendly_sideboard.power.log',
);

describe('secret bookkeeping in a real deck game', () => {
  it('the secret counts the events before it, and the events after it are what the user did since', () => {
    const tracker = new MatchTracker();
    for (const raw of readFileSync(LOG, 'utf8').split('\n')) tracker.feed(raw.replace(/\r$/, ''));
    const state = tracker.deck.deckState();

    expect(state.me.secrets).toHaveLength(1);
    const [secret] = state.me.secrets;
    expect(secret).toMatchObject({ entity: 117, cardClass: 'PALADIN' });
    expect(state.me.secretsRevealed).toEqual([]);
    expect(state.opponent.secrets).toEqual([]);

    const since = secret!.since;
    expect(since).toBeGreaterThan(0);
    const one = { myMinions: 1, oppMinions: 0, oppHand: 5 };
    const two = { myMinions: 2, oppMinions: 0, oppHand: 5 };
    const secretPlay = { cardType: 'SPELL', playedThisTurn: 1, turnsInHand: 3, ...one };
    const renoPlay = { cardType: 'MINION', playedThisTurn: 2, turnsInHand: 9, ...two };
    const kinds = [
      { kind: 'cardPlayed', ...secretPlay },
      { kind: 'spellPlayed', ...secretPlay, targetMinion: false },
      { kind: 'myManaOut', manaLeft: 0, ...one },
      { kind: 'cardPlayed', ...renoPlay },
      { kind: 'minionPlayed', ...renoPlay, dormant: false },
      {
        kind: 'attack',
        attackerMinion: true,
        attackerAlive: true,
        defenderHero: true,
        defenderDivineShield: false,
        otherTargets: true,
        ...two,
      },
      { kind: 'myMinionDealt3' },
      { kind: 'oppHeroDamaged' },
      { kind: 'myTurnEnd', manaLeft: 0, ...two },
      { kind: 'oppTurnStart', iPlayedCards: true, oppDamagedLastTurn: true, ...two },
    ];
    expect(state.secretEvents.slice(since)).toEqual(
      kinds.map((fields, i) => ({ seq: since + i + 1, triggered: null, ...fields })),
    );
  });
});
