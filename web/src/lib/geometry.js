import { MIN_TILE_SIZE, NEW_TILE_ASPECT, NEW_TILE_WIDTH_RATIO } from './constants.js';

export function rectsOverlap(a, b) {
  if (a.x + a.width <= b.x) return false;
  if (a.x >= b.x + b.width) return false;
  if (a.y + a.height <= b.y) return false;
  if (a.y >= b.y + b.height) return false;
  return true;
}

// Size first, then position; a tile keeps its minimum size even on a smaller screen.
export function clampRect(r, W, H) {
  const width = Math.max(MIN_TILE_SIZE, Math.min(r.width, Math.max(MIN_TILE_SIZE, W)));
  const height = Math.max(MIN_TILE_SIZE, Math.min(r.height, Math.max(MIN_TILE_SIZE, H)));
  const x = Math.max(0, Math.min(r.x, Math.max(0, W - width)));
  const y = Math.max(0, Math.min(r.y, Math.max(0, H - height)));
  return { x, y, width, height };
}

// Math.round sends halves towards positive infinity, as the tile placement wants.
export function newTileRect(cx, cy, W, H, aspect = NEW_TILE_ASPECT) {
  const width = Math.round(W * NEW_TILE_WIDTH_RATIO);
  const height = Math.round(width / aspect);
  const rect = { x: Math.round(cx - width / 2), y: Math.round(cy - height / 2), width, height };
  return H === undefined ? rect : clampRect(rect, W, H);
}

const isFiniteNumber = (v) => typeof v === 'number' && Number.isFinite(v);

export function clampPos(t, d) {
  if (!isFiniteNumber(t) || t < 0) return 0;
  if (d > 0) return Math.min(t, d);
  return t;
}

export function durationOrZero(d) {
  return isFiniteNumber(d) && d > 0 ? d : 0;
}
