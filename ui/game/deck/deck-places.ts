import { tagNum, type Entity } from '../model/entity';
import type { GameModel } from '../model/game-model';

/** A mark on a card whose place in a deck is known. */
export interface DeckMark {
  how: 'enter' | 'copy' | 'show';
  sources: string[];
  order: number;
}

/**
 * Cards whose place in a deck became known: put there by an effect, copied from there, or shown while
 * there. A shuffle or any other reordering of the deck forgets them.
 */
export class DeckPlaces {
  /** Running number of the marks made in this game. */
  deckMarkOrder = 0;
  /** Entity id -> its marks, oldest first. */
  private readonly marks = new Map<number, DeckMark[]>();

  constructor(private readonly match: GameModel) {}

  /**
   * Marks a card in a deck. Its sources are `source`, then the cards of the open blocks, innermost
   * first; a card nothing can be credited to is not marked.
   */
  markDeck(entity: Entity, how: DeckMark['how'], source?: string): void {
    const sources = source ? [source] : [];
    const blocks = this.match.blocks;
    for (let i = blocks.length - 1; i >= 0; i--)
      if (blocks[i]!.source !== '') sources.push(blocks[i]!.source);
    if (sources.length === 0) return;
    this.deckMarkOrder += 1;
    const marks = this.marks.get(entity.id);
    const mark = { how, sources, order: this.deckMarkOrder };
    if (marks) marks.push(mark);
    else this.marks.set(entity.id, [mark]);
  }

  /** The marks of a card in a deck. */
  marksOf(entity: Entity): readonly DeckMark[] {
    return this.marks.get(entity.id) ?? [];
  }

  /** The player's deck was reordered. */
  forgetDeckPlaces(playerId: number): void {
    for (const id of this.marks.keys()) {
      if (tagNum(this.match.entities.get(id), 'CONTROLLER') === playerId) this.marks.delete(id);
    }
  }

  onTag(entity: Entity, tag: string, value: string, old: string | undefined): void {
    if (tag === 'ZONE') {
      if (value !== 'DECK') this.marks.delete(entity.id);
      else if (old !== 'DECK') this.enteredDeck(entity);
    } else if (tag === 'LINKED_ENTITY' || tag === 'COPIED_FROM_ENTITY_ID') {
      this.copied(entity);
    }
  }

  private enteredDeck(entity: Entity): void {
    if (this.match.blocks.some((b) => b.type === 'DECK_ACTION')) {
      this.forgetDeckPlaces(tagNum(entity, 'CONTROLLER'));
    } else {
      this.markDeck(entity, 'enter');
    }
  }

  /** A card set aside as a copy of a card in a deck reveals that card. */
  private copied(copy: Entity): void {
    const linked = tagNum(copy, 'LINKED_ENTITY');
    if (linked === 0 || linked !== tagNum(copy, 'COPIED_FROM_ENTITY_ID')) return;
    if (copy.tags.get('ZONE') !== 'SETASIDE') return;
    const original = this.match.entities.get(linked);
    if (original?.tags.get('ZONE') !== 'DECK') return;
    const creator = this.match.entities.get(tagNum(copy, 'CREATOR'));
    if (creator && creator.cardId !== '') this.markDeck(original, 'copy', creator.cardId);
  }

  reset(): void {
    this.deckMarkOrder = 0;
    this.marks.clear();
  }
}
