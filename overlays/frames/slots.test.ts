import { describe, expect, it } from 'vitest';
import { badgeBox, HERO_ROW, previewPlace, rowSlots, SHOP_ROW, trinketSlots } from './slots';

const centres = (boxes: { left: number; width: number }[]) => boxes.map((box) => box.left + box.width / 2);

describe('slot rows in game proportions', () => {
  it.each([
    // Three offered heroes at a game height of 1000: centres 316.5 apart, 200 wide, centred 413 down.
    { row: HERO_ROW, n: 3, w: 1600, h: 1000, centres: [483.5, 800, 1116.5], width: 200, top: 297.5 },
    {
      row: HERO_ROW,
      n: 4,
      w: 1920,
      h: 1080,
      centres: [447.29, 789.11, 1130.89, 1472.71],
      width: 216,
      top: 321.3,
    },
    { row: HERO_ROW, n: 2, w: 1024, h: 640, centres: [410.72, 613.28], width: 128, top: 190.4 },
    { row: SHOP_ROW, n: 1, w: 1440, h: 900, centres: [720], width: 95.4, top: 274.5 },
    {
      row: SHOP_ROW,
      n: 7,
      w: 1000,
      h: 1000,
      centres: [114.2, 242.8, 371.4, 500, 628.6, 757.2, 885.8],
      width: 106,
      top: 305,
    },
  ])('$n slots of a row at $w×$h', ({ row, n, w, h, centres: expected, width, top }) => {
    const slots = rowSlots(row, n, w, h);
    expect(slots).toHaveLength(n);
    centres(slots).forEach((centre, index) => expect(centre).toBeCloseTo(expected[index]!, 1));
    for (const slot of slots) {
      expect(slot.width).toBeCloseTo(width, 6);
      expect(slot.top).toBeCloseTo(top, 6);
      expect(slot.top + slot.height / 2).toBeCloseTo(row.k * h, 6);
    }
  });

  it('lays the trinket strip 1.01 game heights wide from the middle less half a height', () => {
    const slots = trinketSlots(2, 1600, 1000);
    expect(slots).toEqual([
      { left: 300, top: 200, width: 505, height: 90 },
      { left: 805, top: 200, width: 505, height: 90 },
    ]);
    expect(trinketSlots(0, 1600, 1000)).toEqual([]);
  });

  it.each([
    { scale: 1, side: 35, left: 100 + 0.85 * 106 - 17.5 },
    { scale: 1.3, side: 46, left: 100 + 0.85 * 106 - 23 },
    { scale: 0.7, side: 25, left: 100 + 0.85 * 106 - 12.5 },
  ])('puts the check badge near the minion’s upper right corner at scale $scale', ({ scale, side, left }) => {
    const box = badgeBox({ left: 100, top: 305, width: 106, height: 138 }, 1000, scale);
    expect(box.width).toBe(side);
    expect(box.height).toBe(side);
    expect(box.left).toBeCloseTo(left, 6);
    expect(box.top + side / 2).toBeCloseTo(305 + 0.15 * 138, 6);
  });
});

describe('card preview place', () => {
  const board = { x: 400, y: 100, height: 900 };
  it.each([
    {
      name: 'left of a panel with room',
      hover: { screenY: 500, panelLeft: 1500, panelRight: 1880 },
      left: 808,
      top: 187.5,
    },
    {
      name: 'right of a panel at the left edge',
      hover: { screenY: 500, panelLeft: 410, panelRight: 710 },
      left: 322,
      top: 187.5,
    },
    {
      name: 'kept 8 px below the top',
      hover: { screenY: 110, panelLeft: 1500, panelRight: 1880 },
      left: 808,
      top: 8,
    },
    {
      name: 'kept 8 px above the bottom',
      hover: { screenY: 990, panelLeft: 1500, panelRight: 1880 },
      left: 808,
      top: 467,
    },
  ])('$name', ({ hover, left, top }) => {
    expect(previewPlace(hover, board, 1)).toEqual({ left, top });
  });
});
