// @vitest-environment happy-dom
import { flushPromises, mount } from '@vue/test-utils';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { freshDocument, json, type SentRequest } from '../service/testing';

afterEach(() => vi.unstubAllGlobals());

const LOGS = [
  { name: 'Power.log', text: 'D 12:00:00 GameState.DebugPrintPower() - CREATE_GAME' },
  { name: 'vantrel.log', text: 'INFO start' },
];

/** The panel with a signed-in ru account (unless `signedIn` is false) and a service that takes feedback. */
async function panel(
  options: { signedIn?: boolean; feedbackStatus?: number; powerLog?: () => unknown } = {},
) {
  const vault = new Map<string, string>(options.signedIn === false ? [] : [['ru', 'T-1']]);
  const sent: SentRequest[] = [];
  const doc = await freshDocument(
    'ru',
    {
      token_get: (args) => vault.get(args.intl ? 'intl' : 'ru') ?? null,
      token_set: (args) => void vault.set(args.intl ? 'intl' : 'ru', String(args.token)),
      token_forget: (args) => void vault.delete(args.intl ? 'intl' : 'ru'),
      latest_power_log: options.powerLog ?? (() => '/game/Logs/Power.log'),
      feedback_logs: () => LOGS,
    },
    (request) => {
      if (request.url.endsWith('/app/me')) return json(200, { name: 'Аня' });
      if (request.url.endsWith('/app/feedback')) {
        sent.push(request);
        return json(options.feedbackStatus ?? 200, {});
      }
      return json(404, {});
    },
  );
  await doc.service.restore();
  const { default: FeedbackPanel } = await import('./FeedbackPanel.vue');
  const wrapper = mount(FeedbackPanel);
  await wrapper.get('[data-test="feedback-open"]').trigger('click');
  const sendButton = () => wrapper.get<HTMLButtonElement>('[data-test="feedback-send"]');
  const body = (index = 0) => JSON.parse(sent[index]!.body!) as Record<string, unknown>;
  return { doc, wrapper, vault, sent, sendButton, body };
}

describe('the feedback panel', { timeout: 30_000 }, () => {
  it('keeps send disabled for a blank message', async () => {
    const { wrapper, sendButton, sent } = await panel();
    expect(sendButton().element.disabled).toBe(true);
    await wrapper.get('[data-test="feedback-message"]').setValue('   \n\t ');
    expect(sendButton().element.disabled).toBe(true);
    await wrapper.get('form').trigger('submit');
    await flushPromises();
    expect(sent).toHaveLength(0);
    await wrapper.get('[data-test="feedback-message"]').setValue(' x');
    expect(sendButton().element.disabled).toBe(false);
  });

  it('sends the trimmed fields, the install id and the logs of the latest power log on behalf of the account', async () => {
    const { doc, wrapper, sent, body } = await panel();
    await wrapper.get('[data-test="feedback-message"]').setValue('  Подсказки пропали  ');
    await wrapper.get('[data-test="feedback-contact"]').setValue('  @anya ');
    await wrapper.get('form').trigger('submit');
    await flushPromises();

    expect(doc.double.argsOf('feedback_logs')).toEqual([{ powerLog: '/game/Logs/Power.log' }]);
    expect(sent).toHaveLength(1);
    expect(sent[0]!.headers.Authorization).toBe('Bearer T-1');
    const installId = localStorage.getItem('vantrel.install');
    expect(installId).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(body()).toEqual({
      message: 'Подсказки пропали',
      contact: '@anya',
      version: expect.any(String) as string,
      installId,
      attachments: LOGS,
    });
    // Sent: the form closes, the thanks show, and a new form starts empty.
    expect(wrapper.find('form').exists()).toBe(false);
    expect(wrapper.get('[data-test="feedback-sent"]').text()).toBe(
      'Спасибо! Сообщение и логи ушли — посмотрим и ответим.',
    );
    await wrapper.get('[data-test="feedback-open"]').trigger('click');
    expect(wrapper.get<HTMLTextAreaElement>('[data-test="feedback-message"]').element.value).toBe('');
  });

  it('goes without the power log when it cannot be found, and without an empty contact', async () => {
    const { doc, wrapper, body } = await panel({
      powerLog: () => {
        throw new Error('папка логов недоступна');
      },
    });
    localStorage.setItem('vantrel.install', '0b7d7a3e-5c2f-4e1a-9d3b-2f6c8e1a4b5c');
    await wrapper.get('[data-test="feedback-message"]').setValue('Падает');
    await wrapper.get('form').trigger('submit');
    await flushPromises();
    expect(doc.logged).toContainEqual({
      level: 'warn',
      text: 'Отзыв уходит без логов игры: папка логов недоступна',
    });
    expect(doc.double.argsOf('feedback_logs')).toEqual([{ powerLog: null }]);
    expect(body()).not.toHaveProperty('contact');
    expect(body().installId).toBe('0b7d7a3e-5c2f-4e1a-9d3b-2f6c8e1a4b5c');
  });

  it('a rejected token forgets the account and the failure shows', async () => {
    const { wrapper, vault, doc } = await panel({ feedbackStatus: 401 });
    await wrapper.get('[data-test="feedback-message"]').setValue('Падает');
    await wrapper.get('form').trigger('submit');
    await flushPromises();
    expect(vault.has('ru')).toBe(false);
    expect(doc.service.user.value).toBeNull();
    expect(wrapper.get('[data-state]').attributes('data-state')).toBe('need-account');
    expect(wrapper.get('[data-test="feedback-error"]').text()).toBe('Отзыв не отправился');
  });

  it('keeps the form and the message when the service fails', async () => {
    const { wrapper, vault } = await panel({ feedbackStatus: 500 });
    await wrapper.get('[data-test="feedback-message"]').setValue('Падает');
    await wrapper.get('form').trigger('submit');
    await flushPromises();
    expect(vault.get('ru')).toBe('T-1');
    expect(wrapper.get('[data-test="feedback-error"]').text()).toContain('Отзыв не отправился');
    expect(wrapper.get<HTMLTextAreaElement>('[data-test="feedback-message"]').element.value).toBe('Падает');
    expect(wrapper.find('[data-test="feedback-sent"]').exists()).toBe(false);
  });

  it('without an account asks to connect one, and closes', async () => {
    const { wrapper, sent } = await panel({ signedIn: false });
    expect(wrapper.get('[data-state]').attributes('data-state')).toBe('need-account');
    expect(wrapper.text()).toContain('подключите аккаунт ниже');
    await wrapper.get('[data-test="feedback-close"]').trigger('click');
    expect(wrapper.find('[data-test="feedback-open"]').exists()).toBe(true);
    expect(sent).toHaveLength(0);
  });
});
