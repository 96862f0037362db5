// Where a tile's frame may draw. The page lies over every native picture, so
// a frame drawn in full would show through the pictures of the tiles stacked
// above it (and its parts there could not be pressed, the upper frame takes
// the press). Each frame is therefore cut to the part of the screen that no
// tile above it covers.

// How far a frame draws beyond its rectangle: shadows, handles and the glow
// around its buttons.
const FRAME_OVERFLOW = 24;

// Painted above: a higher level, or the same level later in the list (the
// order of the tile widgets in the page).
const paintedAbove = (a, indexA, b, indexB) => a.zIndex > b.zIndex || (a.zIndex === b.zIndex && indexA > indexB);

/**
 * The CSS clip-path of the frame of the tile `id` in `list` (the `tiles`
 * records): its rectangle and overflow less the rectangles of the tiles painted
 * above it, as a union of disjoint rectangles in the frame's own pixels; null
 * when none of them covers any of it.
 */
export function frameClipPath(list, id) {
  const index = list.findIndex((t) => t.id === id);
  if (index < 0) return null;
  const self = list[index];
  const left = -FRAME_OVERFLOW;
  const top = -FRAME_OVERFLOW;
  const right = self.width + FRAME_OVERFLOW;
  const bottom = self.height + FRAME_OVERFLOW;
  const holes = list
    .filter((t, i) => paintedAbove(t, i, self, index))
    .map((t) => ({
      l: Math.max(t.x - self.x, left),
      t: Math.max(t.y - self.y, top),
      r: Math.min(t.x + t.width - self.x, right),
      b: Math.min(t.y + t.height - self.y, bottom),
    }))
    .filter((h) => h.l < h.r && h.t < h.b);
  if (holes.length === 0) return null;

  // The grid of every hole's edges: each cell is wholly inside a hole or
  // wholly outside all of them. Uncovered cells of a row are joined into runs.
  const edges = (a, b, key1, key2) => [...new Set([a, b, ...holes.flatMap((h) => [h[key1], h[key2]])])].sort((p, q) => p - q);
  const xs = edges(left, right, 'l', 'r');
  const ys = edges(top, bottom, 't', 'b');
  const covered = (x0, y0, x1, y1) => holes.some((h) => h.l <= x0 && x1 <= h.r && h.t <= y0 && y1 <= h.b);
  let path = '';
  for (let j = 0; j + 1 < ys.length; j++) {
    const y0 = ys[j];
    const y1 = ys[j + 1];
    let runStart = null;
    for (let i = 0; i + 1 < xs.length; i++) {
      const open = !covered(xs[i], y0, xs[i + 1], y1);
      if (open && runStart === null) runStart = xs[i];
      if (!open && runStart !== null) {
        path += `M${runStart} ${y0}H${xs[i]}V${y1}H${runStart}Z`;
        runStart = null;
      }
    }
    if (runStart !== null) path += `M${runStart} ${y0}H${right}V${y1}H${runStart}Z`;
  }
  // Wholly covered: a path with no area, which shows nothing.
  return `path('${path || 'M0 0Z'}')`;
}
