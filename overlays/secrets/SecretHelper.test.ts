// @vitest-environment happy-dom
import { mount } from '@vue/test-utils';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import type { SecretEvent } from '../../ui/game/deck/deck-events';
import type { DeckSide, DeckState, SecretInPlay } from '../../ui/game/deck/deck-state';
import { freshDocument, json, settle, type HttpHandler } from '../../ui/service/testing';

const BASE = {
  version: 3,
  standardSets: ['CORE'],
  cards: [
    {
      id: 'EX1_610',
      name: 'Взрывная ловушка',
      cost: 2,
      set: 'CORE',
      classes: ['HUNTER'],
      secret: true,
      collectible: true,
    },
    {
      id: 'EX1_554',
      name: 'Змеиная ловушка',
      cost: 2,
      set: 'CORE',
      classes: ['HUNTER'],
      secret: true,
      collectible: true,
    },
    {
      id: 'NEW_001',
      name: 'Новая ловушка',
      cost: 1,
      set: 'CORE',
      classes: ['HUNTER'],
      secret: true,
      collectible: true,
    },
    {
      id: 'EX1_287',
      name: 'Контрзаклинание',
      cost: 3,
      set: 'CORE',
      classes: ['MAGE'],
      secret: true,
      collectible: true,
    },
  ],
};

const side = (secrets: SecretInPlay[] = []): DeckSide => ({
  hero: null,
  heroClass: null,
  deckCount: 0,
  handCount: 0,
  drawn: [],
  played: [],
  hand: [],
  secrets,
  secretsRevealed: [],
  boardDamage: { damage: 0, infinite: false },
  deckMarked: [],
});

const HERO_ATTACK: SecretEvent = {
  seq: 1,
  triggered: null,
  kind: 'attack',
  attackerMinion: true,
  attackerAlive: true,
  defenderHero: true,
  defenderDivineShield: false,
  otherTargets: true,
  myMinions: 1,
  oppMinions: 0,
  oppHand: 4,
};

const deck = (secrets: SecretInPlay[], secretEvents: SecretEvent[] = []): DeckState => ({
  active: true,
  gameType: 'GT_RANKED',
  mulligan: false,
  formatType: 'FT_STANDARD',
  me: side(),
  opponent: side(secrets),
  secretEvents,
});

const cardsOk: HttpHandler = (request) =>
  request.url.includes('/app/cards') ? json(200, BASE) : json(404, { message: 'нет такого' });

async function helper(state: DeckState | null, http: HttpHandler = cardsOk) {
  await freshDocument('ru', {}, http);
  const { default: SecretHelper } = await import('./SecretHelper.vue');
  const wrapper = mount(SecretHelper, { props: { deck: state } });
  await settle();
  return wrapper;
}

const rows = (wrapper: Awaited<ReturnType<typeof helper>>) =>
  wrapper.findAll('[data-test="card-row"]').map((row) => ({
    name: row.find('[data-test="card-name"]').text(),
    dimmed: row.classes('dimmed'),
    noRule: row.find('[data-test="no-rule"]').exists(),
  }));

describe('SecretHelper', () => {
  // the first load compiles the component and the service modules
  beforeAll(async () => void (await import('./SecretHelper.vue')), 60_000);

  it('shows nothing without a deck game or without an opponent secret in play', async () => {
    expect((await helper(null)).find('[data-test="secret-helper"]').exists()).toBe(false);
    expect((await helper(deck([], [HERO_ATTACK]))).html()).not.toContain('secret-helper');
  });

  it('lists the candidates with the ruled-out ones struck and the cards without a rule marked', async () => {
    const wrapper = await helper(deck([{ entity: 70, cardClass: 'HUNTER', since: 0 }], [HERO_ATTACK]));
    await vi.waitFor(() => expect(rows(wrapper)).toHaveLength(3));
    expect(wrapper.find('header').text()).toBe('Секреты1');
    expect(wrapper.find('[data-test="secret-count"]').text()).toBe('1');
    expect(rows(wrapper)).toEqual([
      { name: 'Новая ловушка', dimmed: false, noRule: true },
      { name: 'Взрывная ловушка', dimmed: true, noRule: false },
      { name: 'Змеиная ловушка', dimmed: false, noRule: false },
    ]);
    expect(wrapper.find('[data-test="no-rule"]').text()).toBe('?');
    expect(wrapper.find('[data-test="no-rule"]').attributes('title')).toBe(
      'Правила для этой карты нет — не вычёркивается',
    );
    // the struck row still sends its card to the board window
    expect((wrapper.findAll('[data-test="card-row"]')[1]!.element as HTMLElement).style.cursor).toBe(
      'pointer',
    );
  });

  it('says so when the base has no secrets of the class', async () => {
    const wrapper = await helper(
      deck([
        { entity: 70, cardClass: 'ROGUE', since: 0 },
        { entity: 71, cardClass: 'ROGUE', since: 0 },
      ]),
    );
    await vi.waitFor(() =>
      expect(wrapper.find('[data-test="secret-note"]').text()).toBe(
        'Секреты этого класса в базе не найдены.',
      ),
    );
    expect(wrapper.find('[data-test="secret-count"]').text()).toBe('2');
    expect(rows(wrapper)).toEqual([]);
  });

  it('shows the card base error instead of the list when the base did not load', async () => {
    const wrapper = await helper(deck([{ entity: 70, cardClass: 'HUNTER', since: 0 }]), () =>
      json(500, { message: 'сломалось' }),
    );
    await vi.waitFor(() =>
      expect(wrapper.find('[data-test="secret-note"]').text()).toMatch(/^База карт не загрузилась: .+/),
    );
    expect(rows(wrapper)).toEqual([]);
  });
});
