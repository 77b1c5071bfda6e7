// The three cached documents as the double serves them: a statistics pack per rating bracket and
// language, the card base with the effect table's Battlegrounds cards, the feature switches; each with an
// entity tag. A switch makes their answers slow, absent or wrong, and a new pack can be published.
import { bgTableCards } from './bg-cards';
import { cardBase, hashOf, statisticsPack, type Lang } from './fixtures';

/** How the cached documents answer: normally, after `slowMs`, not at all (connection dropped), or garbled. */
export type DocumentFault = 'none' | 'slow' | 'down' | 'wrong';
export const DOCUMENT_FAULTS: readonly DocumentFault[] = ['none', 'slow', 'down', 'wrong'];

/** The rating brackets the service keeps statistics for; a rating falls into the highest one it reaches. */
export const BRACKETS = [100, 4000, 6000, 8000] as const;

export function bracketOf(mmr: string | null): number {
  const rating = Number(mmr);
  let bracket: number = BRACKETS[0];
  for (const floor of BRACKETS) if (Number.isFinite(rating) && rating >= floor) bracket = floor;
  return bracket;
}

const round2 = (x: number) => Math.round(x * 100) / 100;

/** The statistics pack of one bracket and language; `revision` counts the packs published since start. */
export function bracketPack(lang: Lang, mmr: string | null, revision = 0) {
  const bracket = bracketOf(mmr);
  const pack = statisticsPack(lang, String(bracket));
  const shift = BRACKETS.indexOf(bracket as (typeof BRACKETS)[number]) * 0.07;
  const listed = new Set(pack.cards.map((card) => card.id));
  const table = bgTableCards(lang);
  return {
    ...pack,
    version: pack.version + revision,
    lang,
    mmr: bracket,
    updatedAt: new Date(Date.parse(pack.updatedAt) + revision * 3_600_000).toISOString(),
    cards: [...pack.cards, ...table.filter((card) => !listed.has(card.id))],
    heroes: pack.heroes.map((hero) => ({ ...hero, avgPlacement: round2(hero.avgPlacement + shift) })),
    trinkets: table
      .filter((card) => card.type === 'BATTLEGROUND_TRINKET')
      .map((card) => {
        const hash = hashOf(`${card.id}:${bracket}`);
        return { id: card.id, avgPlacement: round2(3.5 + (hash % 120) / 100), pickRate: (hash % 60) / 100 };
      }),
  };
}

/** The card base with the effect table's cards added to the double's own. */
export function fullCardBase(lang: Lang) {
  const base = cardBase(lang);
  const listed = new Set(base.cards.map((card) => card.id));
  const table = bgTableCards(lang)
    .filter((card) => !listed.has(card.id))
    .map((card) => ({
      ...card,
      cost: 0,
      classes: ['NEUTRAL'],
      set: 'BATTLEGROUNDS',
      races: card.tribes,
      secret: false,
      collectible: false,
    }));
  return { ...base, lang, cards: [...base.cards, ...table] };
}

export interface DocumentAnswer {
  status: number;
  body?: string;
  headers?: Record<string, string>;
  /** Close the connection without an answer. */
  drop?: boolean;
}

export const entityTag = (text: string) => `"${hashOf(text).toString(16)}-${text.length.toString(16)}"`;

export class CachedDocuments {
  fault: DocumentFault = 'none';
  /** How long a slow answer takes (longer than the program's 15 s and 60 s limits by default). */
  slowMs = 65_000;
  /** Packs published since the double started. */
  packRevision = 0;

  constructor(private readonly disabled: () => string[]) {}

  /** A new statistics pack: a new version, a new entity tag. */
  publishPack(): void {
    this.packRevision += 1;
  }

  /** The answer to a GET of `path` (without the query), or null when it is not a cached document. */
  async answer(path: string, lang: Lang, query: URLSearchParams, ifNoneMatch: string | null) {
    let document: unknown;
    if (path === '/app/pack') document = bracketPack(lang, query.get('mmr'), this.packRevision);
    else if (path === '/app/cards') document = fullCardBase(lang);
    else if (path === '/app/flags') document = { disabled: this.disabled() };
    else return null;

    if (this.fault === 'down') return { status: 0, drop: true } satisfies DocumentAnswer;
    if (this.fault === 'slow') await new Promise((done) => setTimeout(done, this.slowMs));
    const text = JSON.stringify(document);
    const etag = entityTag(text);
    const json = { 'Content-Type': 'application/json; charset=utf-8' };
    if (this.fault === 'wrong') {
      // Cut off half-way, under a tag of its own: nothing the program may keep.
      const cut = text.slice(0, Math.floor(text.length / 2));
      return { status: 200, body: cut, headers: { ...json, ETag: entityTag(cut) } } satisfies DocumentAnswer;
    }
    if (ifNoneMatch === etag) return { status: 304, headers: { ETag: etag } } satisfies DocumentAnswer;
    return { status: 200, body: text, headers: { ...json, ETag: etag } } satisfies DocumentAnswer;
  }

  /** The demo's control: "POST /double/fault/<mode>" and "POST /double/publish-pack". */
  control(method: string, pathname: string): DocumentAnswer | null {
    if (method !== 'POST') return null;
    const fault = /^\/double\/fault\/(\w+)$/.exec(pathname);
    if (fault && (DOCUMENT_FAULTS as readonly string[]).includes(fault[1]!)) {
      this.fault = fault[1] as DocumentFault;
      return { status: 204 };
    }
    if (pathname === '/double/publish-pack') {
      this.publishPack();
      return { status: 204 };
    }
    return null;
  }
}
