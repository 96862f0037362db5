import { describe, expect, it } from 'vitest';
import { panDelta, wheelDelta } from './tilePan.js';

describe('panDelta', () => {
  it.each([
    ['no pan at 100 %', [100, 50, 400, 236, 100], { panX: 0, panY: 0 }],
    ['no pan below 100 %', [100, 50, 400, 236, 40], { panX: 0, panY: 0 }],
    ['share of the video area at 200 %', [100, 50, 400, 236, 200], { panX: 0.125, panY: 0.125 }],
    ['negative movement', [-200, -100, 400, 236, 200], { panX: -0.25, panY: -0.25 }],
    ['degenerate tile sizes count as 1 px', [1, 1, 0, 20, 200], { panX: 0.5, panY: 0.5 }],
  ])('%s', (_name, args, expected) => {
    expect(panDelta(...args)).toEqual(expected);
  });
});

describe('wheelDelta', () => {
  it.each([
    ['pixel mode', { deltaMode: 0, deltaX: 5, deltaY: -7 }, { dx: 5, dy: -7 }],
    ['line mode', { deltaMode: 1, deltaX: 0, deltaY: 3 }, { dx: 0, dy: 48 }],
    ['page mode', { deltaMode: 2, deltaX: 1, deltaY: -1 }, { dx: 100, dy: -100 }],
  ])('%s', (_name, event, expected) => {
    expect(wheelDelta(event)).toEqual(expected);
  });
});
