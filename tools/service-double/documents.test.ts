// The double's cached documents over real loopback HTTP: what the program caches, and the switch that
// makes the service slow, absent or wrong.
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { effectTables } from '../../overlays/sim/effect-table';
import { bracketOf } from './documents';
import { startServiceDouble, type ServiceDouble } from './server';

let double: ServiceDouble;

beforeAll(async () => {
  double = await startServiceDouble();
});
afterAll(() => double.close());
beforeEach(() => {
  double.documents.fault = 'none';
  double.documents.slowMs = 65_000;
});

const get = (install: 'ru' | 'intl', path: string, etag?: string) =>
  fetch(`${double.site(install)}/api${path}`, { headers: etag ? { 'If-None-Match': etag } : {} });

interface Card {
  id: string;
  type: string;
  tier: number | null;
  attack: number | null;
  health: number | null;
  tribes: string[];
  normalId: string | null;
  name: string;
}

describe('the cached documents of the double', () => {
  it('keeps a statistics pack per rating bracket and per language', async () => {
    expect([null, '50', '100', '3999', '4000', '7200', '9000', 'x'].map(bracketOf)).toEqual([
      100, 100, 100, 100, 4000, 6000, 8000, 100,
    ]);
    const packs = await Promise.all(
      [
        ['ru', '/app/pack?mmr=100'],
        ['ru', '/app/pack?mmr=8000'],
        ['intl', '/app/pack?mmr=100&lang=es'],
        ['intl', '/app/pack?mmr=100&lang=ja'],
      ].map(async ([install, path]) => {
        const answer = await get(install as 'ru' | 'intl', path!);
        return { etag: answer.headers.get('etag'), pack: await answer.json() };
      }),
    );
    expect(packs.map(({ pack }) => [pack.lang, pack.mmr])).toEqual([
      ['ru', 100],
      ['ru', 8000],
      ['es', 100],
      ['ja', 100],
    ]);
    expect(new Set(packs.map(({ etag }) => etag)).size).toBe(4);
    const hero = (at: number) => packs[at]!.pack.heroes[0].avgPlacement as number;
    expect(hero(1)).not.toBe(hero(0));
    expect(packs[0]!.pack.trinkets.length).toBeGreaterThan(0);
  });

  it('carries every card the effect table names, with tiers, tribes, stats and golden versions', async () => {
    const base = (await (await get('ru', '/app/cards')).json()) as { cards: Card[] };
    const pack = (await (await get('ru', '/app/pack?mmr=100')).json()) as { cards: Card[] };
    for (const cards of [base.cards, pack.cards]) {
      const byId = new Map(cards.map((card) => [card.id, card]));
      const missing = [...effectTables.cards.keys()].filter((id) => !byId.has(id));
      expect(missing).toEqual([]);
      const minion = byId.get('BG36_202')!;
      expect(minion).toMatchObject({ type: 'MINION', tribes: ['BEAST'] });
      expect(minion.tier).toBeGreaterThanOrEqual(1);
      expect(byId.get('BG36_202_G')).toMatchObject({
        normalId: 'BG36_202',
        attack: minion.attack! * 2,
        health: minion.health! * 2,
      });
      expect(byId.get('TB_BaconUps_057')).toMatchObject({ normalId: 'BGS_008' });
      expect(byId.get('BG30_MagicItem_442')).toMatchObject({ type: 'BATTLEGROUND_TRINKET' });
      expect(byId.get('BG21_HERO_030')).toMatchObject({ type: 'HERO' });
    }
    const english = (await (await get('intl', '/app/cards?lang=en')).json()) as { cards: Card[] };
    const named = (cards: Card[]) => cards.find((card) => card.id === 'BG36_202')!.name;
    expect(named(english.cards)).not.toBe(named(base.cards));
  });

  it('answers 304 to the current tag and a new tag once a new pack is published', async () => {
    const first = await get('ru', '/app/pack?mmr=100');
    const etag = first.headers.get('etag')!;
    const { version } = await first.json();
    expect((await get('ru', '/app/pack?mmr=100', etag)).status).toBe(304);
    double.documents.publishPack();
    const next = await get('ru', '/app/pack?mmr=100', etag);
    expect(next.status).toBe(200);
    expect(next.headers.get('etag')).not.toBe(etag);
    expect((await next.json()).version).toBe(version + 1);
  });

  it('can be down, slow or wrong, switched in-process or by the demo control', async () => {
    double.documents.fault = 'down';
    await expect(get('ru', '/app/flags')).rejects.toThrow();
    // Other paths keep working.
    expect((await get('ru', '/std/mulligan?deck=x&class=MAGE')).status).toBe(200);

    expect((await fetch(`${double.origin}/double/fault/wrong`, { method: 'POST' })).status).toBe(204);
    const wrong = await get('ru', '/app/cards');
    expect(wrong.status).toBe(200);
    await expect(wrong.json()).rejects.toThrow();

    double.documents.fault = 'slow';
    double.documents.slowMs = 300;
    const started = Date.now();
    expect((await get('ru', '/app/flags')).status).toBe(200);
    expect(Date.now() - started).toBeGreaterThanOrEqual(290);

    expect((await fetch(`${double.origin}/double/fault/none`, { method: 'POST' })).status).toBe(204);
    expect(double.documents.fault).toBe('none');
    expect((await fetch(`${double.origin}/double/fault/bogus`, { method: 'POST' })).status).toBe(404);
  });
});
