// @vitest-environment happy-dom
import { beforeEach, describe, expect, it } from 'vitest';
import { INSTALL_KEY, installId } from './install-id';

const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

describe('the install id', () => {
  beforeEach(() => localStorage.clear());

  it('is made once as a UUID and then kept', () => {
    const made = installId();
    expect(made).toMatch(UUID_V4);
    expect(localStorage.getItem(INSTALL_KEY)).toBe(made);
    expect(installId()).toBe(made);
  });

  it.each([
    ['an id an older version kept', 'kept-install-id', 'kept-install-id'],
    ['an empty entry', '', null],
  ])('with %s in storage', (_case, stored, kept) => {
    localStorage.setItem(INSTALL_KEY, stored);
    const id = installId();
    if (kept === null) expect(id).toMatch(UUID_V4);
    else expect(id).toBe(kept);
    expect(localStorage.getItem(INSTALL_KEY)).toBe(id);
  });
});
