import { expect, it } from 'vitest';
import { versionLabel } from './version.js';
import { VERSION_TEXT } from './constants.js';
import { hintAutoHides } from './hints.js';
import { VERSION_FROM_FILE } from '../test/versionFile.js';

it.each([
  ['0.51.0', 'Ver0.51,0'],
  ['1.2.3.4', 'Ver1.2,3,4'],
  ['1.2', 'Ver1,2'],
  ['7', 'Ver7'],
])('versionLabel(%s) = %s', (version, expected) => {
  expect(versionLabel(version)).toBe(expected);
});

it('labels the program version the VERSION file holds', () => {
  expect(VERSION_FROM_FILE).toMatch(/^\d+\.\d+\.\d+$/);
  expect(VERSION_TEXT).toBe(versionLabel(VERSION_FROM_FILE));
});

it.each([
  [null, false],
  ['ここにドロップ', false],
  ['動画ファイルをドロップしてください', true],
  ['', true],
])('hintAutoHides(%s) = %s', (text, expected) => {
  expect(hintAutoHides(text)).toBe(expected);
});
