import type { LanguageCode } from '../languages';
import { en } from './en';
import { es } from './es';
import { ja } from './ja';
import { ru } from './ru';
import type { Catalogue } from './shape';

export type { Catalogue, MessageKey } from './shape';

export const catalogues: Record<LanguageCode, Catalogue> = { ru, en, es, ja };
