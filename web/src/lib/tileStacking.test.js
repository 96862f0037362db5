import { describe, expect, it } from 'vitest';
import { frameClipPath } from './tileStacking.js';

const rec = (id, x, y, width, height, zIndex) => ({ id, x, y, width, height, zIndex });

// The rectangles of a clip path as frameClipPath writes them.
function rects(clip) {
  const body = clip.slice("path('".length, -"')".length);
  return [...body.matchAll(/M(-?\d+) (-?\d+)H(-?\d+)V(-?\d+)H-?\d+Z/g)].map((m) => m.slice(1).map(Number));
}

// Whether the frame draws at (x, y) of its own pixels.
const drawsAt = (clip, x, y) => clip === null || rects(clip).some(([l, t, r, b]) => l <= x && x < r && t <= y && y < b);

describe('frameClipPath', () => {
  const lower = rec('low', 100, 100, 400, 300, 2);

  it.each([
    ['no other tile', [lower]],
    ['a tile above that covers none of it', [lower, rec('up', 600, 100, 200, 200, 3)]],
    ['an overlapping tile below it', [lower, rec('down', 300, 200, 400, 300, 1)]],
    ['an overlapping tile at its level earlier in the list', [rec('first', 300, 200, 400, 300, 2), lower]],
  ])('is null with %s', (_, list) => {
    expect(frameClipPath(list, 'low')).toBeNull();
  });

  it('cuts out a tile above, also one at its level later in the list, and keeps what lies beyond the rectangle', () => {
    for (const above of [rec('up', 400, 50, 300, 200, 3), rec('up', 400, 50, 300, 200, 2)]) {
      const clip = frameClipPath([lower, above], 'low');
      // The close button's corner lies under the upper tile.
      expect(drawsAt(clip, 380, 10)).toBe(false);
      expect(drawsAt(clip, 300, 149)).toBe(false);
      expect(drawsAt(clip, 300, 150)).toBe(true);
      expect(drawsAt(clip, 299, 100)).toBe(true);
      expect(drawsAt(clip, 10, 10)).toBe(true);
      // Shadows and handles beyond the rectangle, where nothing covers them.
      expect(drawsAt(clip, -4, -4)).toBe(true);
      expect(drawsAt(clip, 405, 290)).toBe(true);
      expect(drawsAt(clip, 200, 305)).toBe(true);
    }
  });

  it('cuts out the union of overlapping tiles above', () => {
    const clip = frameClipPath([lower, rec('a', 150, 150, 200, 200, 3), rec('b', 250, 250, 200, 200, 4)], 'low');
    for (const [x, y] of [[60, 60], [149, 149], [180, 180], [240, 240], [349, 349]]) expect(drawsAt(clip, x, y)).toBe(false);
    for (const [x, y] of [[49, 60], [60, 49], [300, 100], [100, 300], [360, 120]]) expect(drawsAt(clip, x, y)).toBe(true);
    const pieces = rects(clip);
    const overlaps = pieces.some((p, i) => pieces.some((q, j) => i < j && p[0] < q[2] && q[0] < p[2] && p[1] < q[3] && q[1] < p[3]));
    expect(overlaps).toBe(false);
  });

  it('shows nothing under a tile that covers the whole screen', () => {
    const clip = frameClipPath([lower, rec('full', 0, 0, 1920, 1080, 3)], 'low');
    expect(clip).toBe("path('M0 0Z')");
  });
});
