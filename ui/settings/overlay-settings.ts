// Which overlay windows and window parts the user switched off and how large each is, shared by every
// document through the settings store and the "overlay-settings" broadcast. The service's feature
// switches can turn items off without touching the user's choice.
import { computed, shallowRef, ref } from 'vue';
import { emit, listen, windowLabel } from '../bridge';
import { t, type MessageKey } from '../i18n';
import { errorNote } from '../service/error-note';
import { featureSwitches } from '../service/service-data';
import { storeRead, storeWrite } from './store';

export const OVERLAY_SETTINGS_KEY = 'vantrel.overlay-settings';
export const OVERLAY_SETTINGS_EVENT = 'overlay-settings';

export interface OverlaySettings {
  off: string[];
  scale: Record<string, number>;
}

export interface OverlaySettingsNotice {
  from: string;
  settings: OverlaySettings;
}

export type OverlayMode = 'bg' | 'std';

export interface OverlayItem {
  id: string;
  /** The catalogue key of its name. */
  name: MessageKey;
  parts: { id: string; name: MessageKey }[];
}

const item = (id: string, parts: string[] = []): OverlayItem => {
  const key = (itemId: string) =>
    `windows.${itemId.replace(/\.(\w)/g, (_, letter: string) => letter.toUpperCase())}` as MessageKey;
  return {
    id,
    name: key(id),
    parts: parts.map((part) => ({ id: `${id}.${part}`, name: key(`${id}.${part}`) })),
  };
};

/** The overlay windows of each game mode with their parts, in the order the settings list them. */
export const OVERLAY_ITEMS: Readonly<Record<OverlayMode, readonly OverlayItem[]>> = {
  bg: [
    item('panel', ['pinned', 'lobby', 'popular', 'all', 'minions']),
    item('lobby'),
    item('history'),
    item('combat'),
    item('oppboard'),
    item('turn', ['turn', 'buffs']),
    item('marks', ['heroes', 'tavern', 'trinkets']),
    item('preview'),
  ],
  std: [
    item('deck'),
    item('opponent', ['played', 'secrets']),
    item('damage', ['me', 'opponent']),
    item('mulligan'),
    item('preview'),
  ],
};

/** The service's feature switches and the item each one turns off. */
export const FEATURE_ITEMS: Readonly<Record<string, string>> = {
  'combat-odds': 'combat',
  'hero-marks': 'marks.heroes',
  'trinket-marks': 'marks.trinkets',
  'tavern-marks': 'marks.tavern',
  'lobby-ratings': 'lobby',
  'deck-tracker': 'deck',
  'board-damage': 'damage',
  'match-buffs': 'turn',
  'opponent-board': 'oppboard',
  'game-history': 'history',
};

export const SIZE_MIN = 70;
export const SIZE_MAX = 130;
export const SIZE_STEP = 10;
export const DEFAULT_PERCENT = 100;

export const defaultSettings = (): OverlaySettings => ({ off: [], scale: {} });

export function validSize(percent: unknown): percent is number {
  return (
    typeof percent === 'number' &&
    percent >= SIZE_MIN &&
    percent <= SIZE_MAX &&
    (percent - SIZE_MIN) % SIZE_STEP === 0
  );
}

export function isOverlaySettings(value: unknown): value is OverlaySettings {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return false;
  const { off, scale } = value as { off?: unknown; scale?: unknown };
  return (
    Array.isArray(off) &&
    off.every((id) => typeof id === 'string') &&
    typeof scale === 'object' &&
    scale !== null &&
    !Array.isArray(scale) &&
    Object.values(scale).every((size) => typeof size === 'number')
  );
}

const settings = shallowRef<OverlaySettings>(defaultSettings());
/** The last failure of reading, saving or receiving the settings; "" when all went well. */
export const error = ref('');
let loading: Promise<void> | null = null;
let loaded = false;
/** A change was made or received while the load ran: the stored copy is older. */
let superseded = false;

const switchedOffByService = computed(() => {
  const ids = new Set<string>();
  for (const name of featureSwitches().disabled.value) {
    const id = FEATURE_ITEMS[name];
    if (id !== undefined) ids.add(id);
  }
  return ids;
});

/** The settings in use in this document. */
export const current = computed(() => settings.value);

/** The user has not switched `id` off. */
export const isChosen = (id: string): boolean => !settings.value.off.includes(id);
/** Chosen by the user and not switched off by the service. */
export const isOn = (id: string): boolean => isChosen(id) && !switchedOffByService.value.has(id);
/** The size of `id` in percent; a missing or invalid stored size reads as 100. */
export const percent = (id: string): number => {
  const stored = settings.value.scale[id];
  return validSize(stored) ? stored : DEFAULT_PERCENT;
};
/** The size of `id` as a factor. */
export const scale = (id: string): number => percent(id) / 100;

/**
 * Reads the stored settings and starts following other windows' changes; once per document (the overlay
 * screens and the main window wait for it).
 */
export function loadOverlaySettings(): Promise<void> {
  loading ??= (async () => {
    listen<unknown>(OVERLAY_SETTINGS_EVENT, received);
    const read = await storeRead(OVERLAY_SETTINGS_KEY, isOverlaySettings);
    loaded = true;
    if (superseded) return;
    if (read.error) error.value = errorNote('errors.settingsRead', new Error(read.error));
    if (read.value) settings.value = read.value;
  })();
  return loading;
}

function received(payload: unknown, sender: string): void {
  if (sender === windowLabel()) return;
  const notice = payload as Partial<OverlaySettingsNotice> | null;
  if (typeof notice !== 'object' || notice === null || !isOverlaySettings(notice.settings)) {
    error.value = t('errors.settingsShape');
    return;
  }
  if (!loaded) superseded = true;
  settings.value = notice.settings;
}

async function save(next: OverlaySettings): Promise<void> {
  if (!loaded) superseded = true;
  settings.value = next;
  try {
    await storeWrite(OVERLAY_SETTINGS_KEY, next);
  } catch (failure) {
    error.value = errorNote('errors.settingsSave', failure);
    return;
  }
  error.value = '';
  try {
    await emit(OVERLAY_SETTINGS_EVENT, {
      from: windowLabel(),
      settings: next,
    } satisfies OverlaySettingsNotice);
  } catch (failure) {
    error.value = errorNote('errors.settingsSave', failure);
  }
}

/** Switches `id` on or off by the user's choice. */
export function setOn(id: string, on: boolean): Promise<void> {
  const { off, scale: sizes } = settings.value;
  const rest = off.filter((other) => other !== id);
  return save({ off: on ? rest : [...rest, id], scale: sizes });
}

/** Sets the size of `id`; fails with the reason when `size` is not 70–130 in steps of 10. */
export function setPercent(id: string, size: number): Promise<void> {
  if (!validSize(size)) return Promise.reject(new Error(`Размер ${size}% вне 70–130 с шагом 10`));
  const { off, scale: sizes } = settings.value;
  return save({ off, scale: { ...sizes, [id]: size } });
}

/** Back to every item on at 100 %. */
export function reset(): Promise<void> {
  return save(defaultSettings());
}
