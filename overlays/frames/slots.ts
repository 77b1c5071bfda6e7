// Where the game draws its cards, as fractions of the game window's height: rows of equal slots centred
// across the window, the trinket strip, the tavern badge near a minion's upper right corner, and the large
// card picture beside the window that asked for it. All in CSS pixels from the window's top left.

export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

/** A row of equal slots: centre height, step between centres, width and height, all times H. */
export interface SlotRow {
  k: number;
  s: number;
  w: number;
  h: number;
}

export const SHOP_ROW: SlotRow = { k: 0.374, s: 0.1286, w: 0.106, h: 0.138 };
export const HERO_ROW: SlotRow = { k: 0.413, s: 0.3165, w: 0.2, h: 0.231 };

/** The `count` slots of `row` in a window of `width` × `height`. */
export function rowSlots(row: SlotRow, count: number, width: number, height: number): Box[] {
  return Array.from({ length: count }, (_, index) => ({
    left: width / 2 + (index - (count - 1) / 2) * row.s * height - (row.w * height) / 2,
    top: row.k * height - (row.h * height) / 2,
    width: row.w * height,
    height: row.h * height,
  }));
}

/** The offered trinkets share one strip across the middle of the upper board. */
export function trinketSlots(count: number, width: number, height: number): Box[] {
  const slotWidth = count > 0 ? (1.01 * height) / count : 0;
  return Array.from({ length: count }, (_, index) => ({
    left: width / 2 - 0.5 * height + index * slotWidth,
    top: 0.2 * height,
    width: slotWidth,
    height: 0.09 * height,
  }));
}

/** The square check badge of side round(H × 0.035 × scale), centred near the slot's upper right corner. */
export function badgeBox(slot: Box, height: number, scale: number): Box {
  const side = Math.round(height * 0.035 * scale);
  return {
    left: slot.left + 0.85 * slot.width - side / 2,
    top: slot.top + 0.15 * slot.height - side / 2,
    width: side,
    height: side,
  };
}

/** The card picture's width and the height it is placed by, at the preview's scale. */
export const previewSize = (scale: number) => ({ width: 280 * scale, height: 425 * scale });

/**
 * The picture's top left inside the board window (at `boardX`, `boardY` on the screen, `height` high):
 * vertically centred on the hovered row but kept 8 pixels inside the window; on the sending panel's left
 * when there is room, else on its right.
 */
export function previewPlace(
  hover: { screenY: number; panelLeft: number; panelRight: number },
  board: { x: number; y: number; height: number },
  scale: number,
): { left: number; top: number } {
  const { width, height } = previewSize(scale);
  const top = Math.min(Math.max(hover.screenY - board.y - height / 2, 8), board.height - height - 8);
  const leftSide = hover.panelLeft - board.x - width - 12;
  return { left: leftSide >= 8 ? leftSide : hover.panelRight - board.x + 12, top };
}
