import { numeric } from '../log/line-text';

/** One game entity as the log announced it. Tags are kept as logged: name (or number) -> value text. */
export interface Entity {
  id: number;
  /** Empty while the card is hidden. */
  cardId: string;
  tags: Map<string, string>;
  /** The card id before the first CHANGE_ENTITY. */
  originalId?: string;
}

export function newEntity(id: number): Entity {
  return { id, cardId: '', tags: new Map() };
}

/** A tag read as a number; missing, empty or non-numeric values read 0. */
export function tagNum(entity: Entity | undefined, tag: string): number {
  return entity ? numeric(entity.tags.get(tag)) : 0;
}

/**
 * A tag that some builds log under its name and others, whose client does not name it, under its number;
 * the name form wins when both are present.
 */
export function tagEither(entity: Entity | undefined, name: string, number: number): string | undefined {
  if (!entity) return undefined;
  return entity.tags.get(name) ?? entity.tags.get(String(number));
}

export function tagEitherNum(entity: Entity | undefined, name: string, number: number): number {
  return numeric(tagEither(entity, name, number));
}
