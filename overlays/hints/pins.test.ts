import { describe, expect, it } from 'vitest';
import { emptyPins, highlightReason, parsePins, pinEdits, type HighlightComp, type Pins } from './pins';

describe('reading stored pins', () => {
  it.each([
    [null, emptyPins(), false],
    [
      '{"tribes":["MURLOC",3],"comp":"c1","cards":["A"],"excluded":[null,"B"]}',
      { tribes: ['MURLOC'], comp: 'c1', cards: ['A'], excluded: ['B'] },
      false,
    ],
    ['{"comp":7}', emptyPins(), false],
    ['not json', emptyPins(), true],
    ['["MURLOC"]', emptyPins(), true],
    ['null', emptyPins(), true],
  ])('%s', (text, pins, damaged) => {
    expect(parsePins(text)).toEqual({ pins, damaged });
  });
});

describe('pin edits', () => {
  it('pinning a comp replaces the pinned one; pinning the pinned comp clears it', () => {
    const one = pinEdits.toggleComp(emptyPins(), 'a');
    expect(pinEdits.toggleComp(one, 'b').comp).toBe('b');
    expect(pinEdits.toggleComp(one, 'a').comp).toBeNull();
  });
});

describe('the highlight rule', () => {
  const comps: HighlightComp[] = [{ id: 'beasts', art: 'ART', core: ['CORE'], addon: ['ADDON'] }];
  const pins = (over: Partial<Pins>): Pins => ({ ...emptyPins(), ...over });
  it.each([
    ['a pinned card', { id: 'A' }, pins({ cards: ['A'] }), { reason: 'card' }],
    ['its golden version', { id: 'A_G', normalId: 'A' }, pins({ cards: ['A'] }), { reason: 'card' }],
    [
      'card pin wins over tribe',
      { id: 'A', tribes: ['BEAST'] },
      pins({ cards: ['A'], tribes: ['BEAST'] }),
      { reason: 'card' },
    ],
    ['pinned comp core', { id: 'CORE' }, pins({ comp: 'beasts' }), { reason: 'comp', art: 'ART' }],
    ['pinned comp add-on', { id: 'ADDON' }, pins({ comp: 'beasts' }), { reason: 'comp', art: 'ART' }],
    ['a comp the pack lacks', { id: 'CORE' }, pins({ comp: 'gone' }), null],
    [
      'first pinned tribe',
      { id: 'X', tribes: ['DEMON', 'BEAST'] },
      pins({ tribes: ['BEAST', 'DEMON'] }),
      { reason: 'tribe', tribe: 'DEMON' },
    ],
    [
      'an all-types card',
      { id: 'X', tribes: ['ALL'] },
      pins({ tribes: ['BEAST'] }),
      { reason: 'tribe', tribe: 'ALL' },
    ],
    ['an all-types card, no tribe pinned', { id: 'X', tribes: ['ALL'] }, pins({ cards: ['Y'] }), null],
    [
      'excluded core card, tribe pinned',
      { id: 'CORE', tribes: ['BEAST'] },
      pins({ comp: 'beasts', tribes: ['BEAST'], excluded: ['CORE'] }),
      null,
    ],
    ['nothing pinned', { id: 'X', tribes: ['BEAST'] }, emptyPins(), null],
  ])('%s', (_, card, given, reason) => {
    expect(highlightReason(card, given, comps)).toEqual(reason);
  });
});
