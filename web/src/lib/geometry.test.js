import { describe, expect, it } from 'vitest';
import { clampPos, clampRect, durationOrZero, newTileRect, rectsOverlap } from './geometry.js';

describe('newTileRect', () => {
  it.each([
    ['centre of a full HD screen', [960, 540, 1920, 1080], { x: 672, y: 378, width: 576, height: 324 }],
    ['halves round up', [683, 384, 1366, 768], { x: 478, y: 269, width: 410, height: 231 }],
    ['pushed inside near the corner', [1900, 1000, 1920, 1080], { x: 1344, y: 756, width: 576, height: 324 }],
    ['minimum size on a small screen', [150, 100, 300, 200], { x: 105, y: 75, width: 120, height: 120 }],
    ['screen smaller than a tile', [50, 45, 100, 90], { x: 0, y: 0, width: 120, height: 120 }],
  ])('%s', (_name, [cx, cy, W, H], expected) => {
    expect(newTileRect(cx, cy, W, H)).toEqual(expected);
  });

  it('stays unclamped without a screen height', () => {
    expect(newTileRect(0, 0, 1920)).toEqual({ x: -288, y: -162, width: 576, height: 324 });
  });

  it('takes another aspect', () => {
    expect(newTileRect(960, 540, 1920, 1080, 1)).toEqual({ x: 672, y: 252, width: 576, height: 576 });
  });
});

describe('clampRect', () => {
  it.each([
    ['passes fractions through', { x: 10.5, y: 20.25, width: 300, height: 200 }, { x: 10.5, y: 20.25, width: 300, height: 200 }],
    ['limits size to the screen', { x: 0, y: 0, width: 3000, height: 2000 }, { x: 0, y: 0, width: 1920, height: 1080 }],
    ['keeps the minimum', { x: 5, y: 5, width: 10, height: 10 }, { x: 5, y: 5, width: 120, height: 120 }],
    ['moves in from the far edges', { x: 1900, y: 1000, width: 400, height: 300 }, { x: 1520, y: 780, width: 400, height: 300 }],
    ['moves in from negative positions', { x: -50, y: -1, width: 400, height: 300 }, { x: 0, y: 0, width: 400, height: 300 }],
  ])('%s', (_name, rect, expected) => {
    expect(clampRect(rect, 1920, 1080)).toEqual(expected);
  });

  it('keeps only the four fields', () => {
    expect(Object.keys(clampRect({ id: 'a', x: 1, y: 2, width: 300, height: 300, zIndex: 4 }, 1920, 1080))).toEqual([
      'x',
      'y',
      'width',
      'height',
    ]);
  });

  it('starts at 0 and reaches beyond a screen smaller than the minimum', () => {
    expect(clampRect({ x: 40, y: 40, width: 500, height: 500 }, 100, 90)).toEqual({ x: 0, y: 0, width: 120, height: 120 });
  });
});

describe('rectsOverlap', () => {
  const a = { x: 0, y: 0, width: 10, height: 10 };
  it.each([
    ['touching on the right', { x: 10, y: 0, width: 10, height: 10 }, false],
    ['overlapping by half a pixel', { x: 9.5, y: 0, width: 10, height: 10 }, true],
    ['touching below', { x: 0, y: 10, width: 10, height: 10 }, false],
    ['wholly left', { x: -20, y: 0, width: 10, height: 10 }, false],
    ['wholly above', { x: 0, y: -10, width: 10, height: 10 }, false],
    ['inside', { x: 2, y: 2, width: 2, height: 2 }, true],
    ['around', { x: -5, y: -5, width: 30, height: 30 }, true],
  ])('%s', (_name, b, expected) => {
    expect(rectsOverlap(a, b)).toBe(expected);
    expect(rectsOverlap(b, a)).toBe(expected);
  });
});

describe('clampPos and durationOrZero', () => {
  it.each([
    [12, 0, 12],
    [12, 10, 10],
    [-1, 10, 0],
    [null, 10, 0],
    [undefined, 10, 0],
    [Number.NaN, 10, 0],
    [Infinity, 10, 0],
    [3.5, null, 3.5],
  ])('clampPos(%s, %s) = %s', (t, d, expected) => {
    expect(clampPos(t, d)).toBe(expected);
  });

  it.each([
    [null, 0],
    [-5, 0],
    [0, 0],
    [Number.NaN, 0],
    [Infinity, 0],
    [42.5, 42.5],
  ])('durationOrZero(%s) = %s', (d, expected) => {
    expect(durationOrZero(d)).toBe(expected);
  });
});
