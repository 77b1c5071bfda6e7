// What the memory commands answer for the synthetic game of the "hub" stage of
// vantrel_memory_game_host (tests/cpp/memory/support/game_host_main.cpp), whoever holds it in memory.
import { join, resolve } from 'node:path';
import { expect } from 'vitest';
import { repoRoot } from './program';
import type { WebDriverSession } from './webdriver';

/** Holds the synthetic game in its own memory, or writes it to a file for the Wine stand-in. */
export const gameHostBinary = resolve(
  process.env.VANTREL_MEMORY_GAME_HOST ??
    join(repoRoot, 'build/test/tests/cpp/memory/vantrel_memory_game_host'),
);

/** The memory commands that read the game. */
export const readingCommands = [
  'memory_game_covers',
  'memory_leaderboard_hover',
  'memory_lobby',
  'memory_decks',
  'memory_collection',
  'memory_ranks',
  'memory_rating',
  'memory_account',
  'memory_probe',
];

/** Checks every reading command against the game at the hub (scene 3). */
export async function expectHub(page: WebDriverSession): Promise<void> {
  expect(await page.invoke('memory_rating')).toEqual({ ok: { scene: 3, solo: 6543, duo: 4321 } });
  expect(await page.invoke('memory_account')).toEqual({
    ok: {
      bnetHi: '144115188075855873',
      bnetLo: '123456789',
      gameHi: '144115189539799042',
      gameLo: '18446744073709551615',
      battletag: 'Вантрел#2468',
    },
  });
  expect(await page.invoke('memory_ranks')).toEqual({
    ok: [
      { format: 2, league: 5, starLevel: 51, stars: 3, legendRank: 0 },
      { format: 1, league: 1, starLevel: 10, stars: 2, legendRank: 0 },
      { format: 4, league: 6, starLevel: 51, stars: 0, legendRank: 1234 },
    ],
  });
  expect(await page.invoke('memory_collection')).toEqual({
    ok: [
      { cardId: 'BT_100', normal: 0, golden: 1, diamond: 0, signature: 0 },
      { cardId: 'CORE_CS2_029', normal: 2, golden: 1, diamond: 0, signature: 0 },
      { cardId: 'RLK_500', normal: 0, golden: 0, diamond: 1, signature: 0 },
      { cardId: 'TOY_100', normal: 0, golden: 0, diamond: 0, signature: 1 },
    ],
  });
  const decks = (await page.invoke('memory_decks')).ok as { id: number; name: string; cards: unknown[] }[];
  expect(decks.map((deck) => deck.name)).toEqual(['Охотник', 'Ледяной маг']);
  expect(decks[0]).toEqual({
    id: 12,
    name: 'Охотник',
    hero: 'HERO_05',
    format: 1,
    contentsLoaded: true,
    cards: [{ cardId: 'EX1_001', count: 1 }],
  });
  expect(decks[1]!.id).toBeGreaterThan(2 ** 53 - 1);
  expect(await page.invoke('memory_lobby')).toEqual({ ok: null });
  expect(await page.invoke('memory_leaderboard_hover')).toEqual({ ok: 'TB_BaconShop_HERO_56' });
  expect(await page.invoke('memory_game_covers')).toEqual({
    ok: { guide: false, gameMenu: true, options: false },
  });
}

/** Checks the commands that change once the game is in a Battlegrounds game (scene 4). */
export async function expectBattlegroundsGame(page: WebDriverSession): Promise<void> {
  expect(await page.invoke('memory_rating')).toEqual({ ok: { scene: 4, solo: null, duo: null } });
  expect(await page.invoke('memory_decks')).toEqual({ ok: null });
  expect(await page.invoke('memory_lobby')).toEqual({
    ok: {
      players: [
        { name: 'Первый', gameHi: '144115188075855873', gameLo: '42', hero: 'TB_BaconShop_HERO_56' },
        { name: 'Второй', gameHi: null, gameLo: null, hero: null },
      ],
      races: [17, 14, 20],
    },
  });
}

/** The first 64 bytes of a Unity data file of this version. */
export function unityHeader(version: string): Buffer {
  const header = Buffer.alloc(64);
  header.writeUInt32BE(0x16, 8);
  header.write(version, 48, 'latin1');
  return header;
}
