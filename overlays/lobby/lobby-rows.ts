// The lobby as the game's memory shows it, the service's ratings for its players, and the rows the card
// lists: joined by name, the user's row found by hero, sorted by rating.

export interface LobbyPlayer {
  name: string;
  /** The hero's card id, "" while unknown. */
  hero: string;
  gameHi: string;
}

export interface LobbySnapshot {
  players: LobbyPlayer[];
  races: number[];
}

export interface RecentGame {
  place: number;
  delta: number;
  rating: number;
  at: string;
}

export interface RatedPlayer {
  name: string;
  rating: number | null;
  avgPlacement: number | null;
  games: number;
  recent: RecentGame[];
}

export interface RatingsAnswer {
  players: RatedPlayer[];
  average: number | null;
  cutoff: number | null;
}

export interface LobbyRow extends RatedPlayer {
  hero: string;
  me: boolean;
}

const record = (value: unknown): Record<string, unknown> | null =>
  typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : null;
const text = (value: unknown): string => (typeof value === 'string' ? value : '');
const numberOrNull = (value: unknown): number | null =>
  typeof value === 'number' && Number.isFinite(value) ? value : null;
const list = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);

/** The answer of `memory_lobby` in a checked form; null for no snapshot. */
export function lobbySnapshot(answer: unknown): LobbySnapshot | null {
  const lobby = record(answer);
  if (!lobby) return null;
  const players = list(lobby.players).flatMap((entry) => {
    const player = record(entry);
    return player ? [{ name: text(player.name), hero: text(player.hero), gameHi: text(player.gameHi) }] : [];
  });
  const races = list(lobby.races).filter((race): race is number => Number.isInteger(race));
  return { players, races };
}

/** The service's ratings answer in a checked form; players without a name are dropped. */
export function ratingsAnswer(answer: unknown): RatingsAnswer {
  const body = record(answer) ?? {};
  const players = list(body.players).flatMap((entry): RatedPlayer[] => {
    const player = record(entry);
    if (!player || !text(player.name)) return [];
    const recent = list(player.recent).flatMap((game): RecentGame[] => {
      const row = record(game);
      const place = numberOrNull(row?.place);
      if (!row || place === null) return [];
      return [
        {
          place,
          delta: numberOrNull(row.delta) ?? 0,
          rating: numberOrNull(row.rating) ?? 0,
          at: text(row.at),
        },
      ];
    });
    return [
      {
        name: text(player.name),
        rating: numberOrNull(player.rating),
        avgPlacement: numberOrNull(player.avgPlacement),
        games: numberOrNull(player.games) ?? 0,
        recent,
      },
    ];
  });
  return { players, average: numberOrNull(body.average), cutoff: numberOrNull(body.cutoff) };
}

/** The lobby's minion types by the pack's table; a number the table lacks becomes "RACE_<n>". */
export function lobbyTypes(
  races: readonly number[],
  table: Readonly<Record<string, string>> | undefined,
): string[] {
  if (!table) return [];
  return races.map((race) => {
    // the pack is the service's document: a number named by anything but a text stays unnamed
    const name: unknown = table[String(race)];
    return typeof name === 'string' ? name : `RACE_${race}`;
  });
}

/**
 * One row per named player with the answer's numbers, the user's row marked by `myHero`, best rating
 * first; unrated players after every rated one, in lobby order.
 */
export function lobbyRows(
  players: readonly LobbyPlayer[],
  answer: RatingsAnswer | null,
  myHero: string | null,
): LobbyRow[] {
  const rated = new Map((answer?.players ?? []).map((player) => [player.name, player]));
  const rows = players
    .filter((player) => player.name !== '')
    .map((player): LobbyRow => {
      const found = rated.get(player.name);
      return {
        name: player.name,
        hero: player.hero,
        rating: found?.rating ?? null,
        avgPlacement: found?.avgPlacement ?? null,
        games: found?.games ?? 0,
        recent: found?.recent ?? [],
        me: Boolean(myHero) && player.hero === myHero,
      };
    });
  return rows.sort((a, b) => (b.rating ?? -1) - (a.rating ?? -1));
}

/** The user's rating minus the lobby average, when both are known. */
export function differenceToAverage(rows: readonly LobbyRow[], answer: RatingsAnswer | null): number | null {
  const mine = rows.find((row) => row.me);
  if (answer?.average == null || mine?.rating == null) return null;
  return mine.rating - answer.average;
}
