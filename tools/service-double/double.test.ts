// The program's service client against the double, over real loopback HTTP: the double must answer
// what the client sends and what the other parts of the program check.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { freshDocument, type HttpHandler } from '../../ui/service/testing';
import { startServiceDouble, type ServiceDouble } from './server';

let double: ServiceDouble;

beforeAll(async () => {
  double = await startServiceDouble({ linkStartsPerMinute: 3 });
});
afterAll(() => double.close());

const overLoopback: HttpHandler = async ({ method, url, headers, body }) => {
  const response = await fetch(url, { method, headers, body });
  return {
    status: response.status,
    headers: Object.fromEntries(response.headers),
    body: await response.text(),
  };
};

const open = (code: 'ru' | 'en' | 'ja', vault = new Map<string, string>()) =>
  freshDocument(
    code,
    {
      token_get: (args) => vault.get(args.intl ? 'intl' : 'ru') ?? null,
      token_set: (args) => void vault.set(args.intl ? 'intl' : 'ru', String(args.token)),
      token_forget: (args) => void vault.delete(args.intl ? 'intl' : 'ru'),
    },
    overLoopback,
    { ru: double.site('ru'), intl: double.site('intl') },
  );

describe('the service double', () => {
  it('hands over a token once the code is confirmed on the sign-in page, only on its install', async () => {
    const vault = new Map<string, string>();
    const { service } = await open('ja', vault);
    const started = await service.linkStart();
    expect(await service.linkPoll(started.linkId)).not.toHaveProperty('token');

    const page = await fetch(`${double.site('intl')}/ja/connect`, {
      method: 'POST',
      body: new URLSearchParams({ code: started.userCode.toLowerCase() }),
    });
    expect(page.status).toBe(200);
    const { token } = await service.linkPoll(started.linkId);
    expect(typeof token).toBe('string');
    await expect(service.linkPoll(started.linkId)).rejects.toHaveProperty('status', 404);

    expect(await service.connect(token as string)).toMatchObject({ name: 'Test Player' });
    expect(vault.get('intl')).toBe(token);
    await expect(service.me({ token: token as string, install: 'ru' })).rejects.toHaveProperty('status', 401);
  });

  it('lets codes run out and refuses too many in a minute', async () => {
    const { service } = await open('ru');
    const first = await service.linkStart();
    double.expireLinks();
    await expect(service.linkPoll(first.linkId)).rejects.toHaveProperty('status', 410);
    await service.linkStart();
    await service.linkStart();
    await expect(service.linkStart()).rejects.toMatchObject({
      status: 429,
      message: 'Слишком много попыток подключения',
    });
  });

  it('serves the cached documents with entity tags, in the shapes the program checks', async () => {
    const { service } = await open('en');
    const pack = (await service.fetchPack<{ version: number; cards: { id: string }[]; races: object }>(
      null,
    ))!;
    expect(pack.data.version).toBeTruthy();
    expect(pack.data.cards.map((card) => card.id)).toContain('TB_BaconShop_HERO_49');
    expect(await service.fetchPack(pack.etag)).toBeNull();

    const cards = (await service.fetchCards<{ version: number; cards: unknown[]; standardSets: unknown[] }>(
      null,
    ))!;
    expect(cards.data.version).toBeTruthy();
    expect(Array.isArray(cards.data.cards) && Array.isArray(cards.data.standardSets)).toBe(true);

    double.disabled = ['lobby-ratings'];
    const flags = (await service.fetchFlags<{ disabled: string[] }>(null))!;
    expect(flags.data).toEqual({ disabled: ['lobby-ratings'] });
    double.disabled = [];
    expect((await service.fetchFlags(flags.etag))?.data).toEqual({ disabled: [] });
  });

  it('takes reports, drops a repeated one, and answers a revoked token with 401', async () => {
    const { service } = await open('ru');
    const account = { token: double.issueToken('ru'), install: 'ru' } as const;
    const report = {
      hero: 'TB_BaconShop_HERO_49',
      placement: 4,
      board: [{ cardId: 'BGS_072', attack: 14, health: 12 }],
      turns: 11,
      tribes: ['PIRATE', 'DRAGON', 'ELEMENTAL', 'BEAST', 'MECHANICAL'],
      endedAt: '2022-06-01T19:04:05.000Z',
    };
    const before = double.reports.length;
    await service.reportGame(account, report);
    await service.reportGame(account, report);
    await service.reportAnonGame({ ...report, endedAt: '2022-06-02T19:04:05.000Z' }, 'install-1');
    await service.hello('install-1', '0.1.0', true, account);
    await service.reportProfile(account, { accountHi: '1', accountLo: '2', ratingSolo: 6400 });
    await service.reportCollection(account, { cards: [], decks: [] });
    await service.feedback(account, {
      message: 'Всё работает',
      version: '0.1.0',
      installId: 'install-1',
      attachments: [],
    });
    expect(double.reports.length - before).toBe(2);
    await expect(service.reportGame(account, { ...report, placement: 9 })).rejects.toHaveProperty(
      'status',
      400,
    );

    double.revoke(account.token);
    await expect(service.reportProfile(account, {})).rejects.toMatchObject({ status: 401 });
  });

  it('fails the game reports on its switch, set in-process or by the control route, and keeps every one sent', async () => {
    const { service } = await open('ru');
    const account = { token: double.issueToken('ru'), install: 'ru' } as const;
    const report = {
      hero: 'TB_BaconShop_HERO_60',
      placement: 2,
      board: [],
      endedAt: '2022-06-03T19:04:05.000Z',
    };
    const sentBefore = double.reportRequests.length;
    const takenBefore = double.reports.length;

    double.reportFault = 'down';
    await expect(service.reportGame(account, report)).rejects.toBeTruthy();
    // Only the reports fail: the documents are served as before.
    expect(await service.fetchFlags(null)).not.toBeNull();
    const control = (mode: string) =>
      fetch(`${double.origin}/double/report-fault/${mode}`, { method: 'POST' });
    expect((await control('503')).status).toBe(204);
    await expect(service.reportAnonGame(report, 'install-2')).rejects.toHaveProperty('status', 503);
    expect((await control('sideways')).status).not.toBe(204);
    expect(double.reportFault).toBe(503);
    expect(double.reports.length).toBe(takenBefore);

    expect((await control('none')).status).toBe(204);
    await service.reportGame(account, report);
    await service.reportGame(account, report);
    expect(
      double.reportRequests.slice(sentBefore).map(({ kind, anonymous, answer }) => [kind, anonymous, answer]),
    ).toEqual([
      ['bg', false, 'dropped'],
      ['bg', true, 503],
      ['bg', false, 201],
      ['bg', false, 200],
    ]);
    expect(double.reportRequests.at(-1)?.body).toEqual(report);
    expect(double.reports.slice(takenBefore).map((taken) => taken.report)).toEqual([report]);
  });

  it('answers the overlays and the updater', async () => {
    const { service } = await open('ru');
    const ratings = await service.lobbyRatings<{ players: { name: string; rating: number | null }[] }>(
      '144115198130930503',
      ['Аня#2231', '?скрыт'],
      false,
    );
    expect(ratings.players.map((player) => [player.name, player.rating === null])).toEqual([
      ['Аня#2231', false],
      ['?скрыт', true],
    ]);
    const mulligan = await service.mulligan<{ archetype: string; cards: unknown[] }>(
      'AAECAf0E',
      'MAGE',
      'HUNTER',
    );
    expect(mulligan.archetype).not.toBe('');
    expect(mulligan.cards.length).toBeGreaterThan(0);

    await service.loadSites();
    const art = await fetch(service.cardArtUrl('BGS_072'));
    expect(art.headers.get('content-type')).toBe('image/png');
    expect(
      Buffer.from(await art.arrayBuffer())
        .subarray(1, 4)
        .toString(),
    ).toBe('PNG');

    double.updates.latest = {
      version: '0.2.0',
      package: Buffer.from('package'),
      signature: '',
      notes: 'Fixes and improvements.',
    };
    const update = (version: string) =>
      fetch(`${double.site('intl')}/api/app/update/linux/x86_64/${version}?lang=en`);
    expect((await update('0.2.0')).status).toBe(204);
    expect(await (await update('0.1.9')).json()).toMatchObject({
      version: '0.2.0',
      body: 'Fixes and improvements.',
      size: 7,
    });
    expect(double.updates.checks.map((check) => check.path)).toEqual([
      '/app/update/linux/x86_64/0.2.0?lang=en',
      '/app/update/linux/x86_64/0.1.9?lang=en',
    ]);
  });
});
