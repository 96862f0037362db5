import { expect, it } from 'vitest';
import { versionLabel } from './version.js';
import { VERSION_TEXT } from './constants.js';
import { hintAutoHides } from './hints.js';

it.each([
  ['0.51.0', 'Ver0.51,0'],
  ['1.2.3.4', 'Ver1.2,3,4'],
  ['1.2', 'Ver1,2'],
  ['7', 'Ver7'],
])('versionLabel(%s) = %s', (version, expected) => {
  expect(versionLabel(version)).toBe(expected);
});

it('labels the program version', () => {
  expect(VERSION_TEXT).toBe('Ver0.51,0');
});

it.each([
  [null, false],
  ['ここにドロップ', false],
  ['動画ファイルをドロップしてください', true],
  ['', true],
])('hintAutoHides(%s) = %s', (text, expected) => {
  expect(hintAutoHides(text)).toBe(expected);
});
